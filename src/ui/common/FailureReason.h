#pragma once

// Words for a failure that did not come as a zelmara::Error, for the message that reports it.

#include <QString>

#include <exception>

// "недостаточно памяти" for a failed allocation, otherwise the exception's own text.
QString failureReason(const std::exception& failure);
