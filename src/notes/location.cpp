#include "notes/location.h"

#include <cstdlib>

namespace notes {

Location ChooseLocation(const std::string& fileOption, const std::string& programDir) {
  Location l;
  if (!fileOption.empty()) {
    l.File = fileOption;
    l.Rule = "--file";
  } else if (const char* env = std::getenv("VESTA_CAL"); env && *env) {
    l.File = env;
    l.Rule = "VESTA_CAL";
  } else {
    l.File = programDir.empty() || programDir.back() != '/' ? programDir + "/CAL.DAT" : programDir + "CAL.DAT";
    l.Rule = "beside the program";
  }
  l.LoadFrom = l.File;
  return l;
}

}  // namespace notes
