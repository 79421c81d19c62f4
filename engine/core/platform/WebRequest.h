#pragma once
#include <string>

namespace eng {

// One web request as the game sees it. The web client fills it on the main thread (in Poll), so
// its fields never change while game code reads them within a frame.
struct WebRequest {
    std::string url;
    bool done = false;  // finished, one way or the other
    bool ok = false;    // finished with an HTTP 2xx answer and the whole body
    int status = 0;     // HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // why it failed, empty when ok
};

}  // namespace eng
