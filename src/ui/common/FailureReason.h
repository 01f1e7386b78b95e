#pragma once

// Words for a failure, for the message that reports it.

#include "zelmara/data/Error.h"

#include <QString>

#include <exception>

// "недостаточно памяти" for a failed allocation, otherwise the exception's own text.
QString failureReason(const std::exception& failure);

// The text of the core's error. The core composes it from file names and the system's reasons, bytes
// in the system's encoding, so it is read as file names are read (as the file manager shows them),
// never as windows-1251, the code page of the book's text only.
QString errorText(const zelmara::Error& error);
