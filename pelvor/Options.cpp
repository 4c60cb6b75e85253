// Sorting pelvor's arguments into options and names.
#include "Options.h"

namespace td::pelvor {

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool namesOnly = false;
  for (const std::string& argument : arguments) {
    if (namesOnly) {
      options.names.push_back(argument);
    } else if (argument == "--") {
      namesOnly = true;
    } else if (argument == "--info") {
      options.info = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--force") {
      options.force = true;
    } else {
      options.names.push_back(argument);
    }
  }
  return options;
}

}  // namespace td::pelvor
