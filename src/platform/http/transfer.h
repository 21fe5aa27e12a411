#pragma once

#include "platform/http/http.h"

namespace df {

/// The inside of this folder: carries out one request on the calling thread.
HttpResponse Transfer(const HttpRequest& request, HttpCall::Status& status);

}  // namespace df
