#pragma once
#include "platform/Error.h"

#include <QString>

// The message of the DatorkaError that `call` raises; an empty text when it returns.
template <class Call> QString errorOf(Call&& call)
{
    try {
        call();
    } catch (const DatorkaError& e) {
        return e.message();
    }
    return QString();
}
