#pragma once
// CRC-32: the key of archive entries, of record names (upper-cased), of text ids, and
// the checksum of packets and of every simulation frame.
//
// The reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320). Two layers:
//  - the raw steps (CRC32_Update_Byte, CRC32_Update_Int) fold bytes into a running
//    value with no complement before or after; the frame checksum starts them at 0;
//  - the block forms (CRC32_Bytes, CRC32_Bytes_Fast, Calculate_CRC32) complement the
//    seed on entry and the result on exit, so seed 0 gives the published CRC-32 (the
//    value zlib's crc32 computes) and seeds chain: the CRC of A then B from seed s
//    equals the CRC of B continued from the CRC of A from s.
// The byte-wise and the word-wise forms give bit-identical results for every length
// and alignment; lock-step checksums and stored keys depend on that.

#include <array>
#include <cstdint>
#include <string>

// The reflected IEEE 802.3 table; entry 1 is 0x77073096.
extern const std::array<uint32_t, 256> CRC32_Table;

// One table step: table[(byte ^ crc) & 0xFF] ^ (crc >> 8). No complement.
uint32_t CRC32_Update_Byte(uint8_t byte, uint32_t crc);

// Four byte steps over the value's bytes, lowest byte first. No complement.
uint32_t CRC32_Update_Int(int value, uint32_t crc);

// CRC-32 of length bytes continued from seed, one table lookup per byte.
// A length of 0 (or less) returns the seed unchanged.
uint32_t CRC32_Bytes(const void* data, int length, uint32_t seed);

// Same result as CRC32_Bytes, computed on whole little-endian words.
uint32_t CRC32_Bytes_Fast(const void* data, int length, uint32_t seed);

// The shared entry point that names, files and packets are keyed with: forwards to
// the word-wise routine. Callers pass a name, its length without terminator and 0.
uint32_t Calculate_CRC32(const void* data, int length, uint32_t seed);

// CRC-32 of a text's bytes (no terminator), seed 0: the key of names as written.
uint32_t CRC32_Text(const std::string& text);

// The engines behind CRC32_Bytes_Fast, each giving its exact result; named so that
// tests and benchmarks can run each one on any machine.
//  - sliced: table lookups on eight bytes at a time, three streams over long buffers;
//  - folded: 64-byte blocks folded by carry-less multiplication where the processor
//    has it (else it is the sliced engine), the tail sliced.
uint32_t CRC32_Bytes_Sliced(const void* data, int length, uint32_t seed);
uint32_t CRC32_Bytes_Folded(const void* data, int length, uint32_t seed);
bool     CRC32_Has_Carryless_Multiply();
