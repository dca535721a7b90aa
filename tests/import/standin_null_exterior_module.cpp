// A stand-in for MORVEX.so whose Exterior returns no object.
#include "shared/data_exchange.h"

extern "C" __attribute__((visibility("default"))) void Exterior(morvex::IUnknownLike** result,
                                                                morvex::IDataPush*, const char*) {
  *result = nullptr;
}
