#include "ROZuv/ChunkFile.h"

#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Little-endian file images built by hand, for the reader's malformed cases.
struct ImageBuilder
{
    Bytes Data;
    ImageBuilder& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    ImageBuilder& Header(uint32_t id, uint32_t size, bool sub_chunks = false)
    {
        return U32(id).U32(size | (sub_chunks ? 0x80000000u : 0u));
    }
    ImageBuilder& Raw(const Bytes& bytes)
    {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
};

// A file held in memory whose seek from the end stops on the last byte, as memory
// files do; the reader must still take the file's whole size as its bound.
class MemoryImageFileClass : public FileClass
{
public:
    explicit MemoryImageFileClass(const Bytes& bytes) : Data(bytes) {}

    bool Open(int, bool = false) override { return Opened = true; }
    bool Close() override { return !(Opened = false); }
    bool Is_Open() const override { return Opened; }
    int  Read(void* buffer, int byte_count) override
    {
        const int count = std::min(byte_count, static_cast<int>(Data.size()) - Position);
        std::memcpy(buffer, Data.data() + Position, static_cast<size_t>(count));
        Position += count;
        return count;
    }
    int Write(const void*, int) override { return -1; }
    int Seek(int distance, int origin) override
    {
        const int size = static_cast<int>(Data.size());
        const int target = origin == FILE_SEEK_BEGIN ? distance
                         : origin == FILE_SEEK_CURRENT ? Position + distance
                                                       : size - 1 - distance;
        Position = std::max(0, std::min(target, size));
        return Position;
    }
    int Tell() override { return Position; }
    int Get_Size() override { return static_cast<int>(Data.size()); }

private:
    Bytes Data;
    int   Position = 0;
    bool  Opened = false;
};

class ChunkFileTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return Log.Folder().File(name); }

    Bytes File_Bytes(const std::string& path) const
    {
        const std::string text = Read_Whole_File(path);
        return Bytes(text.begin(), text.end());
    }

    void Write_Image(const std::string& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    RecordingLog       Log;
    ScriptedMessageBox Boxes;
};

int32_t Read_Int(ChunkReaderClass& reader)
{
    int32_t value = -1;
    EXPECT_TRUE(reader.Read_Int32(&value));
    return value;
}

} // namespace

TEST_F(ChunkFileTest, NestedChunksAndMicroChunksHaveTheStoredLayout)
{
    const std::string path = Path("layout.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        ASSERT_TRUE(file.Is_Open()) << "the writer opens the file";
        EXPECT_TRUE(writer.Begin_Chunk(0x11223344));
        EXPECT_TRUE(writer.Begin_Chunk(1));
        EXPECT_TRUE(writer.Write("abc", 3));
        EXPECT_TRUE(writer.End_Chunk());
        EXPECT_TRUE(writer.Begin_Chunk(2));
        EXPECT_TRUE(writer.Begin_Micro_Chunk(7));
        const int32_t value = 0x0A0B0C0D;
        int written = 0;
        EXPECT_TRUE(writer.Write(&value, 4, &written));
        EXPECT_EQ(written, 4);
        EXPECT_TRUE(writer.End_Micro_Chunk());
        EXPECT_EQ(writer.Get_Stack_Index(), 2);
        EXPECT_TRUE(writer.End_Chunk());
        EXPECT_TRUE(writer.End_Chunk());
        EXPECT_EQ(file.Tell(), 8 + 8 + 3 + 8 + 6) << "the file holds all of a top-level chunk once it ends";
        EXPECT_TRUE(writer.Begin_Chunk(3));   // an empty top-level sibling
        EXPECT_TRUE(writer.End_Chunk());
    }
    const Bytes expected = ImageBuilder()
                               .Header(0x11223344, 8 + 3 + 8 + 6, true)
                               .Header(1, 3).Raw({'a', 'b', 'c'})
                               .Header(2, 6).Raw({7, 4, 0x0D, 0x0C, 0x0B, 0x0A})
                               .Header(3, 0)
                               .Data;
    EXPECT_EQ(File_Bytes(path), expected);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(ChunkFileTest, RoundTripReadsBackWhatWasWritten)
{
    const std::string path = Path("round.chk");
    const wchar_t* wide = L"K\u00F6nig \U0001F600";
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(100);
        writer.Begin_Chunk(101);
        writer.Begin_Micro_Chunk(1);
        const int32_t a = 42;
        writer.Write(&a, 4);
        writer.End_Micro_Chunk();
        writer.Begin_Micro_Chunk(2);
        writer.Write_String("hello");
        writer.End_Micro_Chunk();
        writer.Begin_Micro_Chunk(3);
        writer.Write_String("");
        writer.End_Micro_Chunk();
        writer.Begin_Micro_Chunk(4);
        writer.Write_Wide_String(wide);
        writer.End_Micro_Chunk();
        const float v[3] = {1.5f, -2.0f, 3.25f};
        writer.Begin_Micro_Chunk(5);
        writer.Write(v, sizeof(v));
        writer.End_Micro_Chunk();
        writer.End_Chunk();
        writer.Begin_Chunk(102);
        writer.Write_String("whole chunk");
        writer.End_Chunk();
        writer.Begin_Chunk(103);
        writer.End_Chunk();
        writer.End_Chunk();
    }

    FileClass file(path);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 100u);
    EXPECT_TRUE(reader.Contains_Chunks());

    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 101u);
    EXPECT_FALSE(reader.Contains_Chunks());
    std::vector<int> ids;
    while (reader.Open_Micro_Chunk()) {
        ids.push_back(reader.Cur_Micro_Chunk_ID());
        switch (reader.Cur_Micro_Chunk_ID()) {
        case 1:
            EXPECT_EQ(reader.Cur_Micro_Chunk_Length(), 4);
            EXPECT_EQ(Read_Int(reader), 42);
            break;
        case 2: {
            std::string text;
            int got = 0;
            EXPECT_TRUE(reader.Read_String(text, &got));
            EXPECT_EQ(text, "hello");
            EXPECT_EQ(got, 6) << "only the micro chunk's bytes";
            break;
        }
        case 3: {
            std::string text = "junk";
            EXPECT_TRUE(reader.Read_String(text));
            EXPECT_EQ(text, "");
            break;
        }
        case 4: {
            std::wstring text;
            EXPECT_TRUE(reader.Read_Wide_String(text));
            EXPECT_EQ(text, wide);
            EXPECT_EQ(reader.Cur_Micro_Chunk_Length(), 2 * (6 + 2 + 1)) << "a surrogate pair is two units";
            break;
        }
        case 5: {
            float v[3] = {};
            int got = 0;
            EXPECT_TRUE(reader.Read_Vector3(v, &got));
            EXPECT_EQ(got, 12);
            EXPECT_EQ(v[0], 1.5f);
            EXPECT_EQ(v[1], -2.0f);
            EXPECT_EQ(v[2], 3.25f);
            break;
        }
        }
        EXPECT_TRUE(reader.Close_Micro_Chunk());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(reader.Close_Chunk());

    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 102u);
    std::string text;
    EXPECT_TRUE(reader.Read_String(text));
    EXPECT_EQ(text, "whole chunk");
    EXPECT_FALSE(reader.Read_String(text)) << "nothing left";
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.Close_Chunk());

    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 103u);
    EXPECT_EQ(reader.Cur_Chunk_Length(), 0);
    char byte = 0;
    EXPECT_FALSE(reader.Read(&byte, 1)) << "an empty chunk has nothing to read";
    const uint32_t before = reader.Get_File_Position();
    EXPECT_TRUE(reader.Close_Chunk());
    EXPECT_EQ(reader.Get_File_Position(), before) << "closing an empty chunk moves nothing";

    EXPECT_FALSE(reader.Open_Chunk()) << "the parent is used up";
    EXPECT_TRUE(reader.Close_Chunk());
    EXPECT_FALSE(reader.Open_Chunk()) << "end of file";
    EXPECT_EQ(reader.Get_File_Position(), reader.Get_File_Size());
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(ChunkFileTest, PartialReadsSkipToTheRightPlace)
{
    const std::string path = Path("skip.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1);
        writer.Begin_Chunk(10);
        writer.Begin_Micro_Chunk(1);
        writer.Write("0123456789", 10);
        writer.End_Micro_Chunk();
        writer.Begin_Micro_Chunk(2);
        writer.Write("xy", 2);
        writer.End_Micro_Chunk();
        writer.End_Chunk();
        writer.Begin_Chunk(11);
        writer.Write("ABCDEFGH", 8);
        writer.End_Chunk();
        writer.Begin_Chunk(12);
        writer.Write("tail", 4);
        writer.End_Chunk();
        writer.End_Chunk();
    }
    FileClass file(path);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());

    // Micro chunks: read part, close, the next one follows; a read past the micro
    // chunk fails and consumes nothing.
    ASSERT_TRUE(reader.Open_Chunk());
    ASSERT_TRUE(reader.Open_Micro_Chunk());
    char buffer[16] = {};
    EXPECT_TRUE(reader.Read(buffer, 3));
    EXPECT_FALSE(reader.Read(buffer, 8)) << "past the micro chunk";
    EXPECT_TRUE(reader.Read(buffer, 7)) << "the failed read consumed nothing";
    EXPECT_EQ(std::string(buffer, 7), "3456789");
    EXPECT_TRUE(reader.Close_Micro_Chunk());
    ASSERT_TRUE(reader.Open_Micro_Chunk());
    EXPECT_EQ(reader.Cur_Micro_Chunk_ID(), 2);
    EXPECT_TRUE(reader.Close_Micro_Chunk()) << "skips the unread data";
    EXPECT_FALSE(reader.Open_Micro_Chunk()) << "the chunk is used up";
    EXPECT_TRUE(reader.Close_Chunk());

    // A chunk read in part, then skipped in part, then closed.
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 11u);
    EXPECT_TRUE(reader.Skip(2));
    EXPECT_FALSE(reader.Skip(7)) << "past the chunk";
    EXPECT_TRUE(reader.Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "CD");
    EXPECT_TRUE(reader.Close_Chunk());

    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 12u);
    EXPECT_TRUE(reader.Read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "tail");
    EXPECT_TRUE(reader.Close_Chunk());
    EXPECT_FALSE(reader.Open_Chunk());
    EXPECT_TRUE(reader.Close_Chunk());
    EXPECT_EQ(reader.Get_Stack_Index(), 0);
}

TEST_F(ChunkFileTest, MicroChunkLimitIs254Bytes)
{
    const std::string path = Path("micro.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        const std::vector<char> data(256, 'm');
        writer.Begin_Chunk(1);
        writer.Begin_Micro_Chunk(9);
        EXPECT_TRUE(writer.Write(data.data(), 200));
        EXPECT_TRUE(writer.Write(data.data(), 54)) << "254 bytes fit";
        EXPECT_FALSE(writer.Write(data.data(), 1)) << "the 255th byte is refused";
        EXPECT_TRUE(writer.End_Micro_Chunk());
        writer.Begin_Micro_Chunk(10);
        EXPECT_FALSE(writer.Write(data.data(), 255));
        EXPECT_TRUE(writer.Write(data.data(), 1));
        writer.End_Micro_Chunk();
        writer.End_Chunk();
    }
    EXPECT_EQ(Boxes.Failed_Expressions(), (std::vector<std::string>{"m_microHeader->Get_Size() < 255 - nbytes",
                                                                    "m_microHeader->Get_Size() < 255 - nbytes"}));
    // The refused writes left a file whose sizes describe what is there.
    FileClass file(path);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_Length(), 2 + 254 + 2 + 1);
    ASSERT_TRUE(reader.Open_Micro_Chunk());
    EXPECT_EQ(reader.Cur_Micro_Chunk_Length(), 254);
    reader.Close_Micro_Chunk();
    ASSERT_TRUE(reader.Open_Micro_Chunk());
    EXPECT_EQ(reader.Cur_Micro_Chunk_ID(), 10);
    EXPECT_EQ(reader.Cur_Micro_Chunk_Length(), 1);
    reader.Close_Micro_Chunk();
    reader.Close_Chunk();
}

TEST_F(ChunkFileTest, NestingLimitIs255OnBothSides)
{
    const std::string path = Path("deep.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        for (int i = 0; i < 255; ++i) ASSERT_TRUE(writer.Begin_Chunk(static_cast<uint32_t>(i)));
        EXPECT_TRUE(Boxes.Failed_Expressions().empty());
        EXPECT_FALSE(writer.Begin_Chunk(255));
        EXPECT_EQ(Boxes.Failed_Expressions(), std::vector<std::string>{"m_stackIndex < MAX_CHUNK_DEPTH - 1"});
        EXPECT_TRUE(writer.Write("x", 1));
        for (int i = 0; i < 255; ++i) ASSERT_TRUE(writer.End_Chunk());
    }
    FileClass file(path);
    ChunkReaderClass reader(&file);
    for (int i = 0; i < 255; ++i) {
        ASSERT_TRUE(reader.Open_Chunk()) << i;
        EXPECT_EQ(reader.Cur_Chunk_ID(), static_cast<uint32_t>(i));
        EXPECT_EQ(reader.Contains_Chunks(), i < 254);
    }
    char byte = 0;
    EXPECT_TRUE(reader.Read(&byte, 1));
    EXPECT_EQ(byte, 'x');
    for (int i = 0; i < 255; ++i) reader.Close_Chunk();
    EXPECT_FALSE(reader.Open_Chunk());
}

// A chunk holds sub-chunks or data, never both; calls that would mix them are reported
// and refused, so the file stays readable.
TEST_F(ChunkFileTest, WriterRefusesCallsThatWouldBreakTheFraming)
{
    const std::string path = Path("misuse.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        EXPECT_FALSE(writer.Write("x", 1)) << "no chunk open";
        writer.Begin_Chunk(1);
        writer.Begin_Chunk(2);
        writer.End_Chunk();
        EXPECT_FALSE(writer.Write("x", 1)) << "data after a sub-chunk";
        writer.End_Chunk();
        writer.Begin_Chunk(3);
        writer.Begin_Micro_Chunk(1);
        EXPECT_FALSE(writer.Begin_Chunk(4)) << "inside a micro chunk";
        writer.End_Micro_Chunk();
        EXPECT_FALSE(writer.Begin_Chunk(4)) << "after a micro chunk";
        writer.End_Chunk();
    }
    EXPECT_EQ(Boxes.Failed_Expressions(),
              (std::vector<std::string>{"m_stackIndex > 0", "m_headerStack[m_stackIndex-1].Get_Sub_Chunk_Flag() == 0",
                                        "!m_inMicroChunk", "!m_lastMicroChunk"}));
    const Bytes expected = ImageBuilder().Header(1, 8, true).Header(2, 0).Header(3, 2).Raw({1, 0}).Data;
    EXPECT_EQ(File_Bytes(path), expected);
}

TEST_F(ChunkFileTest, WideStringWithAnInnerZeroIsReported)
{
    const std::string path = Path("wide.chk");
    Write_Image(path, ImageBuilder().Header(1, 8).Raw({'a', 0, 0, 0, 'b', 0, 0, 0}).Data);
    FileClass file(path);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    std::wstring text;
    EXPECT_TRUE(reader.Read_Wide_String(text));
    EXPECT_EQ(text, L"a");
    EXPECT_EQ(Boxes.Failed_Expressions(), std::vector<std::string>{"(int)wcslen(temp) == (bytes >> 1) - 1"});
}

// Malformed files: the bad header is reported, the chunk holding it is given up, and
// reading goes on at the next sibling of that chunk, never past the file's end.
TEST_F(ChunkFileTest, MalformedHeadersStopOnlyTheirChunk)
{
    const Bytes sibling = ImageBuilder().Header(9, 4).Raw({'o', 'k', '!', '!'}).Data;
    struct CaseStruct
    {
        const char* Name;
        Bytes       Parent;        // chunk 1's whole content
        const char* LogPiece;
    };
    const CaseStruct cases[] = {
        {"child longer than its parent", ImageBuilder().Header(2, 100).Raw({1, 2, 3, 4}).Data, "runs past its parent"},
        {"stray bytes short of a header", ImageBuilder().Header(2, 1).Raw({5}).Raw({1, 2, 3}).Data, "stray bytes"},
    };
    for (const CaseStruct& test : cases) {
        SCOPED_TRACE(test.Name);
        Log.Clear();
        const std::string path = Path("bad.chk");
        Write_Image(path, ImageBuilder().Header(1, static_cast<uint32_t>(test.Parent.size()), true)
                              .Raw(test.Parent).Raw(sibling).Data);
        FileClass file(path);
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        while (reader.Open_Chunk()) reader.Close_Chunk();
        EXPECT_TRUE(Log.Contains(test.LogPiece)) << Log.Text();
        EXPECT_FALSE(reader.Open_Chunk()) << "the chunk stays given up";
        EXPECT_TRUE(reader.Close_Chunk());
        ASSERT_TRUE(reader.Open_Chunk()) << "the next sibling is read from its place";
        EXPECT_EQ(reader.Cur_Chunk_ID(), 9u);
        std::string text;
        EXPECT_TRUE(reader.Read_String(text));
        EXPECT_EQ(text, "ok!");
        reader.Close_Chunk();
        EXPECT_FALSE(reader.Open_Chunk());
    }
}

TEST_F(ChunkFileTest, MicroChunkPastItsChunkStopsThatChunk)
{
    const std::string path = Path("badmicro.chk");
    // Chunk 2's micro chunk claims 200 bytes of its 6; the file goes on with chunk 3.
    Write_Image(path, ImageBuilder()
                          .Header(1, 8 + 6 + 8 + 1, true)
                          .Header(2, 6).Raw({4, 200, 'a', 'b', 'c', 'd'})
                          .Header(3, 1).Raw({'z'})
                          .Data);
    FileClass file(path);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_FALSE(reader.Open_Micro_Chunk());
    EXPECT_TRUE(Log.Contains("micro chunk 4 of 200 bytes runs past chunk 00000002")) << Log.Text();
    EXPECT_FALSE(reader.Open_Micro_Chunk()) << "nothing more is read from that chunk";
    char byte = 0;
    EXPECT_FALSE(reader.Read(&byte, 1));
    reader.Close_Chunk();
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 3u);
    EXPECT_TRUE(reader.Read(&byte, 1));
    EXPECT_EQ(byte, 'z');
    reader.Close_Chunk();
    reader.Close_Chunk();
    EXPECT_TRUE(Boxes.Failed_Expressions().empty()) << "bad data is logged, not asserted";
}

// A save cut off while it was written: the top-level chunk runs past the end of the
// file. Its children that were written whole before the cut are read; the first open
// or read that crosses the cut fails, and nothing is read past the end.
TEST_F(ChunkFileTest, TruncatedFileYieldsItsIntactChildrenAndFailsAtTheCut)
{
    // Chunk 1 holds chunk 2 (three micro chunks), chunk 3 (a string) and chunk 4.
    const std::string whole_path = Path("whole.chk");
    {
        FileClass file(whole_path);
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(1);
        writer.Begin_Chunk(2);
        for (int micro = 0; micro < 3; ++micro) {
            const int32_t value = 100 + micro;
            writer.Begin_Micro_Chunk(micro);
            writer.Write(&value, 4);
            writer.End_Micro_Chunk();
        }
        writer.End_Chunk();
        writer.Begin_Chunk(3);
        writer.Write_String("kept before the cut");
        writer.End_Chunk();
        writer.Begin_Chunk(4);
        writer.Write("tail bytes", 10);
        writer.End_Chunk();
        writer.End_Chunk();
    }
    const Bytes whole = File_Bytes(whole_path);
    const size_t chunk3_end = 8 + (8 + 18) + (8 + 20);   // outer header, chunk 2, chunk 3

    struct CaseStruct
    {
        const char*                Name;
        size_t                     Cut;        // bytes of the file kept
        std::vector<std::string>   Expected;   // what a reader loop gets, in order
    };
    const CaseStruct cases[] = {
        {"in chunk 4's data", chunk3_end + 8 + 4, {"2:100,101,102", "3:kept before the cut", "4:fails", "end"}},
        {"in chunk 4's header", chunk3_end + 5, {"2:100,101,102", "3:kept before the cut", "end"}},
        {"after chunk 3", chunk3_end, {"2:100,101,102", "3:kept before the cut", "end"}},
        {"in chunk 3's string", chunk3_end - 4, {"2:100,101,102", "3:fails", "end"}},
        {"in chunk 2's last micro chunk", 8 + 8 + 12 + 3, {"2:100,101,fails", "end"}},
        {"after the outer header", 8, {"end"}},
    };
    for (const CaseStruct& test : cases) {
        SCOPED_TRACE(test.Name);
        for (int file_kind = 0; file_kind < 2; ++file_kind) {   // disk file, memory image
            SCOPED_TRACE(file_kind);
            Log.Clear();
            const Bytes image(whole.begin(), whole.begin() + static_cast<long>(test.Cut));
            const std::string path = Path("cut.chk");
            Write_Image(path, image);
            FileClass disk(path);
            MemoryImageFileClass memory(image);
            FileClass* file = file_kind == 0 ? &disk : static_cast<FileClass*>(&memory);
            ChunkReaderClass reader(file);

            ASSERT_TRUE(reader.Open_Chunk()) << "the cut-short chunk opens";
            EXPECT_TRUE(Log.Contains("chunk 00000001 of 72 bytes is cut short by the end of")) << Log.Text();
            std::vector<std::string> got;
            for (;;) {
                if (!reader.Open_Chunk()) {
                    got.push_back("end");
                    break;
                }
                std::string seen = std::to_string(reader.Cur_Chunk_ID()) + ":";
                if (reader.Cur_Chunk_ID() == 2) {
                    for (int micro = 0; micro < 3; ++micro) {
                        int32_t value = 0;
                        const bool opened = reader.Open_Micro_Chunk();
                        const bool ok = opened && reader.Read_Int32(&value);
                        seen += (micro > 0 ? "," : "") + (ok ? std::to_string(value) : std::string("fails"));
                        if (opened) reader.Close_Micro_Chunk();
                        if (!ok) break;
                    }
                } else if (reader.Cur_Chunk_ID() == 3) {
                    std::string text;
                    seen += reader.Read_String(text) ? text : "fails";
                } else {
                    char tail[10];
                    seen += reader.Read(tail, 10) ? std::string(tail, 10) : "fails";
                    EXPECT_FALSE(reader.Skip(10)) << "a skip across the cut fails too";
                }
                got.push_back(seen);
                reader.Close_Chunk();
            }
            EXPECT_EQ(got, test.Expected);
            reader.Close_Chunk();
            EXPECT_EQ(reader.Get_Stack_Index(), 0);
            EXPECT_EQ(reader.Get_File_Position(), test.Cut) << "closing stops at the end of the file";
            EXPECT_FALSE(reader.Open_Chunk()) << "nothing follows";
        }
    }

    // A header cut off at the top level is not opened and is put back.
    Write_Image(Path("header.chk"), ImageBuilder().U32(1).Raw({4, 0}).Data);
    FileClass file(Path("header.chk"));
    ChunkReaderClass reader(&file);
    EXPECT_FALSE(reader.Open_Chunk());
    EXPECT_EQ(reader.Get_File_Position(), 0u);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty()) << "bad data is logged, not asserted";
}

TEST_F(ChunkFileTest, NestingPastTheLimitInAFileStopsTheDeepestChunk)
{
    const std::string path = Path("toodeep.chk");
    // 256 nested chunks, then a sibling of the outermost one.
    const int depth = 256;
    ImageBuilder image;
    for (int i = 0; i < depth; ++i) {
        const uint32_t inner = static_cast<uint32_t>(8 * (depth - 1 - i));
        image.Header(static_cast<uint32_t>(i), inner, i < depth - 1);
    }
    image.Header(500, 0);
    Write_Image(path, image.Data);

    FileClass file(path);
    ChunkReaderClass reader(&file);
    int opened = 0;
    while (reader.Open_Chunk()) ++opened;
    EXPECT_EQ(opened, 255);
    EXPECT_EQ(Boxes.Failed_Expressions(), std::vector<std::string>{"m_stackIndex < MAX_STACK_DEPTH-1"});
    while (reader.Get_Stack_Index() > 0) reader.Close_Chunk();
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 500u);
}

namespace {

// Walks every chunk and micro chunk below the current level, checking that each
// child lies inside its parent and that closing lands at the child's end.
void Walk(ChunkReaderClass& reader, uint32_t parent_end, int depth)
{
    while (reader.Open_Chunk()) {
        const uint32_t start = reader.Get_File_Position();
        const uint32_t end = start + static_cast<uint32_t>(reader.Cur_Chunk_Length());
        ASSERT_LE(end, parent_end) << "depth " << depth;
        const uint32_t size = reader.Get_File_Size();
        if (reader.Contains_Chunks()) {
            Walk(reader, end, depth + 1);
        } else {
            while (reader.Open_Micro_Chunk()) {
                char buffer[255];
                reader.Read(buffer, reader.Cur_Micro_Chunk_Length() / 2);
                reader.Close_Micro_Chunk();
                ASSERT_LE(reader.Get_File_Position(), std::min(end, size));
            }
        }
        reader.Close_Chunk();
        ASSERT_EQ(reader.Get_File_Position(), std::min(end, size)) << "depth " << depth;
    }
}

} // namespace

// Damaged copies of a valid file (size words and micro sizes overwritten) are walked
// whole without a read outside the chunk that holds it.
TEST_F(ChunkFileTest, DamagedFilesKeepChildrenInsideParents)
{
    const std::string good = Path("good.chk");
    {
        FileClass file(good);
        ChunkWriterClass writer(&file);
        for (int top = 0; top < 3; ++top) {
            writer.Begin_Chunk(1);
            for (int child = 0; child < 3; ++child) {
                writer.Begin_Chunk(2);
                writer.Begin_Chunk(3);
                for (int micro = 0; micro < 3; ++micro) {
                    writer.Begin_Micro_Chunk(micro);
                    writer.Write("payload!", 8);
                    writer.End_Micro_Chunk();
                }
                writer.End_Chunk();
                writer.End_Chunk();
            }
            writer.End_Chunk();
        }
    }
    const Bytes original = File_Bytes(good);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const std::string path = Path("damaged.chk");
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Bytes damaged = original;
        for (int hits = 1 + round % 3; hits > 0; --hits) {
            const size_t at = next() % damaged.size();
            damaged[at] = static_cast<uint8_t>(next());
        }
        if (round % 5 == 0) damaged.resize(next() % damaged.size());   // and truncated
        Write_Image(path, damaged);
        FileClass file(path);
        ChunkReaderClass reader(&file);
        const uint32_t size = reader.Get_File_Size();
        Walk(reader, UINT32_MAX, 0);   // a top-level chunk may run past a cut
        EXPECT_EQ(reader.Get_Stack_Index(), 0);
        EXPECT_LE(reader.Get_File_Position(), size);
    }
}

TEST_F(ChunkFileTest, LastChunkOfAMemoryFileIsReadWhole)
{
    MemoryImageFileClass file(ImageBuilder().Header(1, 3).Raw({'a', 'b', 'c'}).Header(2, 2).Raw({'d', 'e'}).Data);
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(file.Is_Open());
    std::vector<uint32_t> ids;
    while (reader.Open_Chunk()) {
        ids.push_back(reader.Cur_Chunk_ID());
        char buffer[16];   // room for any length the compiler cannot bound here
        EXPECT_TRUE(reader.Read(buffer, reader.Cur_Chunk_Length()));
        reader.Close_Chunk();
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(reader.Get_File_Size(), 21u) << "the whole file, though a seek from its end stops on the last byte";
    EXPECT_EQ(reader.Get_File_Position(), 21u) << "and the position is left where it was";
}

TEST_F(ChunkFileTest, ChunksLargerThanTheWritersStageKeepTheirLayout)
{
    // Fields on both sides of the stage's edges, and a header patched after its bytes
    // have gone to the file.
    const std::string path = Path("large.chk");
    std::vector<int32_t> values;
    {
        FileClass file(path);
        file.Open(FILE_OPEN_GENERIC_WRITE);
        file.Set_Write_Buffer_Size(4096);
        ChunkWriterClass writer(&file);
        ASSERT_TRUE(writer.Begin_Chunk(1));
        for (int object = 0; object < 3000; ++object) {
            ASSERT_TRUE(writer.Begin_Chunk(2));
            for (int field = 0; field < 5; ++field) {
                const int32_t value = object * 10 + field;
                values.push_back(value);
                ASSERT_TRUE(writer.Begin_Micro_Chunk(field));
                ASSERT_TRUE(writer.Write(&value, 4));
                ASSERT_TRUE(writer.End_Micro_Chunk());
            }
            ASSERT_TRUE(writer.End_Chunk());
        }
        const Bytes block(ChunkWriterClass::STAGE_SIZE + 3, 0x5A);
        ASSERT_TRUE(writer.Begin_Chunk(3));
        ASSERT_TRUE(writer.Write(block.data(), static_cast<int>(block.size())));
        ASSERT_TRUE(writer.End_Chunk());
        ASSERT_TRUE(writer.End_Chunk());
    }
    const Bytes bytes = File_Bytes(path);
    ASSERT_EQ(bytes.size(), 8u + 3000u * (8u + 5u * 6u) + 8u + ChunkWriterClass::STAGE_SIZE + 3u);

    // Read back through a disk file and through a memory file alike.
    for (bool memory : {false, true}) {
        FileClass disk(path);
        RAMFileClass ram;
        if (memory) {
            ASSERT_TRUE(disk.Open(FILE_OPEN_GENERIC_READ));
            ram.Read_From_File(disk);
            disk.Close();
        }
        ChunkReaderClass reader(memory ? static_cast<FileClass*>(&ram) : &disk);
        ASSERT_TRUE(reader.Open_Chunk());
        std::vector<int32_t> read;
        while (reader.Open_Chunk()) {
            while (reader.Cur_Chunk_ID() == 2 && reader.Open_Micro_Chunk()) {
                int32_t value = 0;
                EXPECT_TRUE(reader.Read(&value, reader.Cur_Micro_Chunk_Length()));
                read.push_back(value);
                reader.Close_Micro_Chunk();
            }
            if (reader.Cur_Chunk_ID() == 3) {
                EXPECT_EQ(reader.Cur_Chunk_Length(), ChunkWriterClass::STAGE_SIZE + 3);
            }
            reader.Close_Chunk();
        }
        EXPECT_EQ(read, values) << (memory ? "memory file" : "disk file");
    }
}

TEST_F(ChunkFileTest, WriteTheFileRefusesIsReportedByTheEndOfItsTopLevelChunk)
{
    MemoryImageFileClass file(Bytes{});
    file.Open(FILE_OPEN_GENERIC_WRITE);
    ChunkWriterClass writer(&file);
    writer.Begin_Chunk(1);
    writer.Write("abcd", 4);
    EXPECT_FALSE(writer.End_Chunk());
    EXPECT_EQ(writer.Get_Stack_Index(), 0);
}

namespace {

// Everything a reader reports while walking a file: ids, lengths, the results and
// bytes of reads and skips of several sizes, and the file's position between top-level
// chunks, where the reader leaves it current. Asked to, it also takes the reader's
// position after every inner chunk (which brings the file there). Like an owner that
// reads only what it knows, it leaves the rest of some chunks to their Close_Chunk:
// containers of an odd id after their first child, data chunks of an odd length after
// four micro chunks; by the data chunk's length, a micro chunk is only read, or also
// skipped in, or taken whole as a string.
void Trace_Chunks(ChunkReaderClass& reader, FileClass& file, std::string& trace, int depth, bool positions,
                  int children = INT_MAX)
{
    for (int child = 0; child < children && reader.Open_Chunk(); ++child) {
        trace += " C" + std::to_string(reader.Cur_Chunk_ID()) + "/" + std::to_string(reader.Cur_Chunk_Length());
        if (reader.Contains_Chunks()) {
            trace += "s";
            Trace_Chunks(reader, file, trace, depth + 1, positions, reader.Cur_Chunk_ID() % 2 != 0 ? 1 : INT_MAX);
        } else if (reader.Cur_Chunk_ID() == 9) {   // raw data, no micro chunks
            unsigned char bytes[8] = {};
            trace += reader.Read(bytes, 6) ? " r" + std::to_string(bytes[5]) : " -";
            trace += reader.Skip(3) ? " s" : " -";
            std::string text;
            trace += reader.Read_String(text) ? " t" + std::to_string(text.size()) : " -";
        } else {
            const int micros = reader.Cur_Chunk_Length() % 2 != 0 ? 4 : INT_MAX;
            const int style = reader.Cur_Chunk_Length() / 2 % 3;
            int micro = 0;
            while (micro < micros && reader.Open_Micro_Chunk()) {
                trace += " M" + std::to_string(reader.Cur_Micro_Chunk_ID()) + "/" + std::to_string(reader.Cur_Micro_Chunk_Length());
                unsigned char bytes[8] = {};
                int got = -1;
                trace += reader.Read(bytes, 4, &got) ? " r" + std::to_string(bytes[3]) + ":" + std::to_string(got) : " -";
                trace += reader.Read(bytes, 1) ? " r" + std::to_string(bytes[0]) : " -";
                if (style == 1) {
                    trace += reader.Skip(2) ? " s" : " -";
                } else if (style == 2) {
                    std::string text;
                    trace += reader.Read_String(text) ? " t" + std::to_string(text.size()) : " -";
                }
                reader.Close_Micro_Chunk();
                ++micro;
            }
        }
        reader.Close_Chunk();
        if (depth == 0) {
            trace += " @" + std::to_string(file.Tell()) + ";";
        } else if (positions) {
            trace += " @" + std::to_string(reader.Get_File_Position());
        }
    }
}

std::string Trace_File(FileClass& file, bool positions)
{
    file.Seek(0, FILE_SEEK_BEGIN);
    std::string trace;
    {
        ChunkReaderClass reader(&file);
        Trace_Chunks(reader, file, trace, 0, positions);
    }
    return trace + " end@" + std::to_string(file.Tell());
}

// A small save: containers of data chunks of micro chunks of 0 to 13 bytes, and a
// raw data chunk.
Bytes Save_Shaped_Image()
{
    RAMFileClass memory;
    memory.Open(FILE_OPEN_GENERIC_WRITE);
    {
        ChunkWriterClass writer(&memory);
        uint8_t next = 1;
        for (int top = 0; top < 3; ++top) {
            writer.Begin_Chunk(100 + top);
            for (int object = 0; object < 3; ++object) {
                writer.Begin_Chunk(2);
                for (int field = 0; field < 5; ++field) {
                    const Bytes data((object * 5 + field * 3) % 14, next++);
                    writer.Begin_Micro_Chunk(field);
                    writer.Write(data.data(), static_cast<int>(data.size()));
                    writer.End_Micro_Chunk();
                }
                writer.End_Chunk();
            }
            writer.Begin_Chunk(9);
            writer.Write("raw data, then text", 20);
            writer.End_Chunk();
            writer.End_Chunk();
        }
    }
    memory.Close();
    memory.Open(FILE_OPEN_GENERIC_READ);
    Bytes image(static_cast<size_t>(memory.Get_Size()));
    memory.Read(image.data(), static_cast<int>(image.size()));
    return image;
}

} // namespace

// A memory file's chunks are read through short paths of their own; every image, whole
// or damaged, walked through them and through the general path of another file must
// give the same reads, results and positions.
TEST_F(ChunkFileTest, MemoryFilesReadDamagedImagesAsOtherFilesDo)
{
    std::vector<Bytes> images = {
        ImageBuilder().Header(1, 14).Raw({1, 4, 9, 0, 0, 0, 2, 2, 7, 7}).Raw({3, 0}).Data,
        ImageBuilder().Header(1, 6).Raw({1, 9, 1, 2, 3, 4}).Header(2, 2).Raw({5, 0}).Data,          // micro past its chunk
        ImageBuilder().Header(1, 5).Raw({1, 4, 1, 2, 3}).Data,                                      // truncated file
        ImageBuilder().Header(1, 3).Raw({1, 1, 8}).Header(2, 1).Raw({9}).Data,                      // short reads
        ImageBuilder().Header(1, 20, true).Header(2, 6).Raw({1, 9, 1, 2, 3, 4}).Header(3, 2).Raw({5, 0}).Data,
        ImageBuilder().Header(1, 16, true).Header(2, 9, true).Raw({0, 0, 0, 0, 0, 0, 0, 0}).Data,  // child past its parent
        ImageBuilder().Header(1, 30, true).Header(2, 10).Raw({1, 4, 1, 2, 3, 4}).Data,              // cut inside a child
        ImageBuilder().Header(1, 22, true).Header(2, 6).Raw({1, 5, 1, 2, 3, 4}).Header(3, 0).Data,  // micro one past its chunk
        ImageBuilder().Header(1, 22, true).Header(2, 7).Raw({1, 5, 1, 2, 3, 4, 5}).Header(3, 0).Data,   // and just fitting
        ImageBuilder().Header(1, 16, true).Header(2, 9).Raw({1, 7, 1, 2, 3, 4, 5, 6}).Data,         // child one past its parent
        ImageBuilder().Header(1, 16, true).Header(2, 8).Raw({1, 6, 1, 2, 3, 4, 5, 6}).Data,         // and just fitting
    };
    const Bytes whole = Save_Shaped_Image();
    images.push_back(whole);
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = whole;
        for (int hits = 1 + round % 3; hits > 0; --hits) {
            damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
        }
        if (round % 4 == 0) damaged.resize(next() % damaged.size());
        images.push_back(damaged);
    }

    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& image = images[i];
        MemoryImageFileClass plain(image);
        plain.Open(FILE_OPEN_GENERIC_READ);
        RAMFileClass ram;
        ram.Open(FILE_OPEN_GENERIC_WRITE);
        ram.Write(image.data(), static_cast<int>(image.size()));
        ram.Close();
        ram.Open(FILE_OPEN_GENERIC_READ);
        for (const bool positions : {false, true}) {
            const std::string expected = Trace_File(plain, positions);
            EXPECT_EQ(Trace_File(ram, positions), expected);
            if (image == whole) {
                EXPECT_EQ(expected.substr(expected.size() - 8), " end@" + std::to_string(whole.size())) << expected;
            }
        }
    }
    EXPECT_TRUE(Boxes.Failed_Expressions().empty()) << "bad data is logged, not asserted";
}

// Moving the file inside a chunk: what was left of the open chunks is read on from the
// new place, alike on both kinds of file.
TEST_F(ChunkFileTest, SetFilePositionInsideAChunkReadsOnFromThere)
{
    const Bytes image = Save_Shaped_Image();
    auto walk = [](FileClass& file) {
        std::string trace;
        {
            ChunkReaderClass reader(&file);
            EXPECT_TRUE(reader.Open_Chunk());
            EXPECT_TRUE(reader.Open_Chunk());
            EXPECT_TRUE(reader.Open_Micro_Chunk());
            EXPECT_TRUE(reader.Close_Micro_Chunk());
            EXPECT_TRUE(reader.Open_Micro_Chunk());
            const uint32_t position = reader.Get_File_Position();
            reader.Set_File_Position(position - 3);
            EXPECT_EQ(reader.Get_File_Position(), position - 3);
            unsigned char byte = 0;
            while (reader.Read(&byte, 1)) trace += std::to_string(byte) + ",";
            reader.Close_Micro_Chunk();
            while (reader.Open_Micro_Chunk()) {
                trace += " M" + std::to_string(reader.Cur_Micro_Chunk_ID()) + "/" + std::to_string(reader.Cur_Micro_Chunk_Length());
                reader.Close_Micro_Chunk();
            }
            reader.Close_Chunk();
            trace += " @" + std::to_string(reader.Get_File_Position());
            Trace_Chunks(reader, file, trace, 1, true);
            reader.Close_Chunk();
            Trace_Chunks(reader, file, trace, 0, true);
        }
        return trace + " end@" + std::to_string(file.Tell());
    };
    MemoryImageFileClass plain(image);
    plain.Open(FILE_OPEN_GENERIC_READ);
    RAMFileClass ram;
    ram.Open(FILE_OPEN_GENERIC_WRITE);
    ram.Write(image.data(), static_cast<int>(image.size()));
    ram.Close();
    ram.Open(FILE_OPEN_GENERIC_READ);
    EXPECT_EQ(walk(ram), walk(plain));
}
