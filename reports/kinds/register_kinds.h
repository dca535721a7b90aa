// The registration of the 26 report kinds, in the registry's order after "PARENT".
#pragma once

namespace morvex {

class TReportFactory;

// Registers JBXX ... GCHZ_SPECIAL with their classes and descriptions.
void RegisterReportKinds(TReportFactory& factory);

}  // namespace morvex
