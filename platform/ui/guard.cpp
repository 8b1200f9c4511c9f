/*
 * Holds the one error handler and passes errors to it; with none set, errors are dropped.
 */
#include "guard.h"

namespace Guard {
namespace {
Handler currentHandler;
}

void setHandler(Handler handler)
{
    currentHandler = std::move(handler);
}

void handle(const std::exception &error)
{
    if (currentHandler)
        currentHandler(error);
}

} // namespace Guard
