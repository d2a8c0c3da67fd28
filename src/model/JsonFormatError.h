#pragma once

#include <stdexcept>
#include <string>

// Thrown while reading a stored record that lacks a required key or holds a value of the wrong
// type; the reader of a whole file turns it into "unreadable".
class JsonFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
