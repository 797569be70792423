// The dispatch action of AUSDRUCKEN.
#pragma once

#include <string>

#include "catalogue/app.hh"

namespace bukiva {

// "51" ... "55": the job is the code's second digit; AUSDRUCKEN is preselected afterwards.
void PrintJobCommand(App& app, const std::string& code);

}  // namespace bukiva
