#pragma once

#include <QString>

#include <stdexcept>

// The scrambled form of a password, as hexadecimal text: one byte per character (the
// low eight bits of its code unit), each combined with a running 16-bit state.
// Still read for the store the installation supplies; new passwords are hashed.
namespace Crypt {

class ErroreDecodifica : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString CodificaPassword(const QString &password);
// Reads pairs of hexadecimal digits (either case); a last odd digit is ignored.
// Throws ErroreDecodifica on a pair that is not hexadecimal.
QString DecodificaPassword(const QString &esadecimale);

} // namespace Crypt
