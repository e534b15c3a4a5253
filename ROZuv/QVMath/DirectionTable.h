#pragma once
// Unit directions stored as one byte: the index of the nearest entry of one of three
// shared tables of 256 directions (the full sphere, the upper hemisphere with even
// spacing, the upper hemisphere with cosine-weighted spacing). The terrain keeps
// its cell normals as bytes of the cosine-weighted table. The tables are built on
// the first call of any of these functions, from our own deterministic sine and
// cosine, so every machine encodes a direction to the same byte.

#include <cstdint>

#include "ROZuv/QVMath/Vector3.h"

uint8_t        Direction_To_Byte_Sphere(const Vector3& direction);
uint8_t        Direction_To_Byte_Hemisphere(const Vector3& direction);
uint8_t        Direction_To_Byte_Cosine_Hemisphere(const Vector3& direction);

const Vector3& Byte_To_Direction_Sphere(uint8_t index);
const Vector3& Byte_To_Direction_Hemisphere(uint8_t index);
const Vector3& Byte_To_Direction_Cosine_Hemisphere(uint8_t index);
