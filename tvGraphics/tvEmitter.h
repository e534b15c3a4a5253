#pragma once
// A particle emitter as the model files and the asset manager know it.
//
// The least interface until the particle system is built: an emitter is a renderable
// with a name, a 32-bit id and the file it came from; its particle data is kept as the
// chunks it was read from, so a loaded emitter saves back unchanged. It draws nothing.

#include "tvGraphics/tvRenderable.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class tvModelLoadContext;

enum
{
    TV_CHUNK_EMITTER = 0x900,
    TV_CHUNK_EMITTER_NAME = 0,
    TV_CHUNK_EMITTER_ID = 1,
};

class tvEmitter : public tvRenderable
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvEmitter", parent tvRenderable
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }

    // The chunks the particle system reads, kept as they are.
    struct RawChunk
    {
        uint32_t              ID = 0;
        bool                  Holds_Chunks = false;
        std::string           Bytes;
        std::vector<RawChunk> Children;
    };

    // The body of a chunk 0x900; false when it holds no name.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);
    // The body of a chunk 0x900 (the caller opens and closes it); false when a write failed.
    bool Save(ChunkWriterClass& writer) const;

    tvRenderable* Clone() const override { return new tvEmitter(*this); }
    const char*   Get_Name() const override { return Name.c_str(); }
    // An emitter is a point until its particles exist.
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { box = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0)); }

    void               Set_Name(const std::string& name) { Name = name; }
    const std::string& Get_File_Name() const { return FileName; }
    void               Set_File_Name(const std::string& name) { FileName = name; }
    int32_t            Get_Emitter_ID() const { return EmitterID; }
    void               Set_Emitter_ID(int32_t id) { EmitterID = id; }

private:
    std::string           Name;
    std::string           FileName;
    int32_t               EmitterID = 0;
    std::vector<RawChunk> Data;   // every sub-chunk but the name and the id
};

// Frees the particle system's shared particle constants (none exist yet).
void Free_Shared_Particle_Constants();
