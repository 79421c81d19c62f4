#pragma once
#include <string>

// Finds the content folder by one rule, first match wins:
//   1. the --content flag;
//   2. the AISLE_CONTENT_DIR environment variable;
//   3. beside the binary: <dir of binary>/content, then <dir of binary>/../share/aisle-dash/content;
//   4. the source tree the binary was built from.
// A folder counts when it holds scenes/build.json. Returns "" when none does, with `why` (when
// given) saying what was wrong with the folder named.
std::string LocateContent(const std::string& flagValue, const std::string& argv0, std::string* why = nullptr);
