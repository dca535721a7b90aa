// A stand-in for MORVEX.so that loads but has no Exterior.
extern "C" __attribute__((visibility("default"))) int ExteriorMissing() { return 0; }
