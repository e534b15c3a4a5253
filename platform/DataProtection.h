#pragma once
// Per-user protection of small secrets (the remembered online password).
//
// Data is sealed with libsodium's secret-box (XSalsa20-Poly1305) under a key that
// belongs to the user: 32 random bytes in "UserKey.bin" beside the settings files,
// created on first use with mode 0600 and never logged. Only someone who can read that
// file can unprotect the data, and any change to the protected bytes makes unprotecting
// fail.
//
// Protected form: the 4 bytes "QVP1", a 24-byte nonce, then the sealed data (16-byte
// authenticator plus as many bytes as the plain data). Bytes that do not have this form
// or do not authenticate under the user's key cannot be unprotected.

#include <cstdint>
#include <string>
#include <vector>

// Seals plain into *protected_data. False (and *protected_data empty) when the user's
// key cannot be read or created.
bool Platform_Protect_Data(const std::vector<uint8_t>& plain, std::vector<uint8_t>* protected_data);

// Opens protected data into *plain. False (and *plain empty) when the bytes are not a
// protected form, were changed, were sealed under another key or no key exists.
bool Platform_Unprotect_Data(const std::vector<uint8_t>& protected_data, std::vector<uint8_t>* plain);

// Whether the bytes have the protected form (magic and room for nonce and
// authenticator), whether or not they open under the user's key.
bool Platform_Is_Protected_Form(const std::vector<uint8_t>& data);

// Path of the user's key file.
std::string Platform_Data_Protection_Key_File();
