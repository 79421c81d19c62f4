#include "engine/core/platform/ProcessAge.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace eng {

double ProcessAge::Seconds() {
    std::ifstream stat("/proc/self/stat"), up("/proc/uptime");
    std::string line;
    double uptime = 0.0;
    if (!std::getline(stat, line) || !(up >> uptime)) return -1.0;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 > line.size()) return -1.0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);  // field 22: start time in clock ticks after boot
    return uptime - static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace eng
