#pragma once
// An open movie as the graphics driver sees it: the source of the current frame.
//
// The least interface of the movie player for the driver's frame copies (into the back
// buffer, or into a texture that the GUI draws). The decoder behind it is the movie
// player's; the driver only asks for the current frame in its own texel layout.

class BinkVideoClass
{
public:
    virtual ~BinkVideoClass() = default;
    // Writes the current frame into 32-bit B, G, R, A texels: rows of `pitch` bytes, at
    // most `height` rows, the frame's top-left at (x, y). `flags` is the surface-type
    // code the caller gives (5: 32-bit). False when there is no frame to give.
    virtual bool Copy_To_Buffer(void* bits, int pitch, int height, int x, int y, unsigned flags) = 0;
};
