// Emitters: the name and id chunks, everything else carried along.

#include "tvGraphics/tvEmitter.h"

#include "ROZuv/ChunkFile.h"

#include <cstring>

constinit const RuntimeTypeStruct tvEmitter::RuntimeType = {"tvEmitter", &tvRenderable::RuntimeType};

namespace {

void Read_Raw(ChunkReaderClass& cload, std::vector<tvEmitter::RawChunk>& out)
{
    while (cload.Open_Chunk()) {
        tvEmitter::RawChunk chunk;
        chunk.ID = cload.Cur_Chunk_ID();
        chunk.Holds_Chunks = cload.Contains_Chunks();
        if (chunk.Holds_Chunks) {
            Read_Raw(cload, chunk.Children);
        } else {
            chunk.Bytes.resize(static_cast<size_t>(cload.Cur_Chunk_Length()));
            if (!chunk.Bytes.empty() && !cload.Read(chunk.Bytes.data(), static_cast<int>(chunk.Bytes.size()))) {
                chunk.Bytes.clear();
            }
        }
        cload.Close_Chunk();
        out.push_back(std::move(chunk));
    }
}

bool Write_Raw(ChunkWriterClass& writer, const std::vector<tvEmitter::RawChunk>& chunks)
{
    bool ok = true;
    for (const tvEmitter::RawChunk& chunk : chunks) {
        ok = writer.Begin_Chunk(chunk.ID) && ok;
        if (chunk.Holds_Chunks) {
            ok = Write_Raw(writer, chunk.Children) && ok;
        } else if (!chunk.Bytes.empty()) {
            ok = writer.Write(chunk.Bytes.data(), static_cast<int>(chunk.Bytes.size())) && ok;
        }
        ok = writer.End_Chunk() && ok;
    }
    return ok;
}

} // namespace

bool tvEmitter::Load(ChunkReaderClass& cload, tvModelLoadContext* /*context*/)
{
    bool named = false;
    while (cload.Open_Chunk()) {
        const uint32_t id = cload.Cur_Chunk_ID();
        if (id == TV_CHUNK_EMITTER_NAME && !cload.Contains_Chunks()) {
            std::string text(static_cast<size_t>(cload.Cur_Chunk_Length()), '\0');
            if (!text.empty()) cload.Read(text.data(), static_cast<int>(text.size()));
            text.resize(std::strlen(text.c_str()));
            Name = text;
            named = !Name.empty();
            cload.Close_Chunk();
        } else if (id == TV_CHUNK_EMITTER_ID && !cload.Contains_Chunks()) {
            cload.Read(&EmitterID, 4);
            cload.Close_Chunk();
        } else {
            RawChunk chunk;
            chunk.ID = id;
            chunk.Holds_Chunks = cload.Contains_Chunks();
            if (chunk.Holds_Chunks) {
                Read_Raw(cload, chunk.Children);
            } else {
                chunk.Bytes.resize(static_cast<size_t>(cload.Cur_Chunk_Length()));
                if (!chunk.Bytes.empty()) cload.Read(chunk.Bytes.data(), static_cast<int>(chunk.Bytes.size()));
            }
            cload.Close_Chunk();
            Data.push_back(std::move(chunk));
        }
    }
    return named;
}

bool tvEmitter::Save(ChunkWriterClass& writer) const
{
    bool ok = writer.Begin_Chunk(TV_CHUNK_EMITTER_NAME);
    ok = writer.Write(Name.c_str(), static_cast<int>(Name.size()) + 1) && ok;
    ok = writer.End_Chunk() && ok;
    ok = writer.Begin_Chunk(TV_CHUNK_EMITTER_ID) && ok;
    ok = writer.Write(&EmitterID, 4) && ok;
    ok = writer.End_Chunk() && ok;
    return Write_Raw(writer, Data) && ok;
}

void Free_Shared_Particle_Constants() {}
