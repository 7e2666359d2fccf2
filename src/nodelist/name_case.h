#pragma once
// Showing the upper-case names of the nodelist in a readable form.

#include <string>
#include <string_view>

namespace vamo {

// Letters A-Z become a-z; every other character stays.
std::string LowerCase(std::string_view text);

// Lower case with the first letter a-z of every word in capitals. Only a
// blank starts a new word, so "O'BRIEN" becomes "O'brien".
std::string ProperCase(std::string_view text);

}  // namespace vamo
