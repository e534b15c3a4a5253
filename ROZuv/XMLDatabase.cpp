#include "ROZuv/XMLDatabase.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
#define XML_ALWAYS_INLINE inline __attribute__((always_inline))
#define XML_COLD __attribute__((noinline, cold))
#else
#define XML_ALWAYS_INLINE inline
#define XML_COLD
#endif


namespace {

// Game data nests a handful of levels; a hostile or broken file could nest without
// end, so deeper nesting is refused (256 leaves ample room for real data).
constexpr int MAX_ELEMENT_DEPTH = 256;

// The summary report is formatted into a buffer of this many characters (the message
// box text); longer reports are cut, never overrun.
constexpr size_t SUMMARY_BUFFER_SIZE = 264;

// Node memory comes in blocks that double from a first block sized for the file (a
// document's nodes and vectors take about twice its size) up to a size the general
// heap keeps and hands out again, rather than mapping fresh pages for every document.
constexpr size_t FIRST_NODE_BLOCK_MIN = 4 * 1024;
constexpr size_t NODE_BLOCK_MAX       = 64 * 1024;

// Zero bytes after the terminating NUL, so the scanner may always load sixteen bytes
// from any position up to the NUL.
constexpr size_t SCAN_PADDING = 15;

// The node memory of the document being parsed on this thread, which the node
// vectors' heap carves from.
thread_local XMLDatabase* ParsingDocument = nullptr;

// Byte classes of the scanner's byte-by-byte decisions.
enum : uint8_t
{
    CLASS_WHITE_SPACE = 0x01,   // tab, LF, CR, space
    CLASS_NAME_END    = 0x02,   // white space, '/', '>', '='
    CLASS_NUL         = 0x04,
};

struct ByteClassTable
{
    uint8_t Class[256] = {};
    constexpr ByteClassTable()
    {
        for (unsigned char c : {'\t', '\n', '\r', ' '}) Class[c] = CLASS_WHITE_SPACE | CLASS_NAME_END;
        for (unsigned char c : {'/', '>', '='}) Class[c] |= CLASS_NAME_END;
        Class[0] |= CLASS_NUL;
    }
};
constexpr ByteClassTable ByteClasses;

XML_ALWAYS_INLINE bool Is_White_Space(char c)
{
    return (ByteClasses.Class[static_cast<unsigned char>(c)] & CLASS_WHITE_SPACE) != 0;
}

XML_ALWAYS_INLINE bool Is_Name_End(char c)
{
    return (ByteClasses.Class[static_cast<unsigned char>(c)] & CLASS_NAME_END) != 0;
}

// Sixteen-byte groups: each function answers a bit mask of the group's bytes that
// have a property (bit i for byte i). Without SSE2 the same masks are built byte by
// byte, so every result is the same either way.
#if defined(__SSE2__)
XML_ALWAYS_INLINE __m128i Load_Group(const char* position)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
}

XML_ALWAYS_INLINE unsigned Mask_Of(__m128i matches)
{
    return static_cast<unsigned>(_mm_movemask_epi8(matches));
}

XML_ALWAYS_INLINE unsigned Group_Equal(const char* position, char wanted)
{
    return Mask_Of(_mm_cmpeq_epi8(Load_Group(position), _mm_set1_epi8(wanted)));
}

XML_ALWAYS_INLINE unsigned Group_Line_Feeds(const char* position)
{
    return Group_Equal(position, '\n');
}

XML_ALWAYS_INLINE unsigned Group_White_Space(const char* position)
{
    const __m128i bytes = Load_Group(position);
    return Mask_Of(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))));
}

#else
template <class Test>
inline unsigned Group_Mask(const char* position, Test test)
{
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (test(static_cast<unsigned char>(position[i]))) mask |= 1u << i;
    }
    return mask;
}
inline unsigned Group_Equal(const char* position, char wanted)
{
    return Group_Mask(position, [wanted](unsigned char c) { return c == static_cast<unsigned char>(wanted); });
}
inline unsigned Group_Line_Feeds(const char* position)
{
    return Group_Equal(position, '\n');
}
inline unsigned Group_White_Space(const char* position)
{
    return Group_Mask(position, [](unsigned char c) { return Is_White_Space(static_cast<char>(c)); });
}
#endif

XML_ALWAYS_INLINE unsigned First_Bit(unsigned mask)
{
    return static_cast<unsigned>(__builtin_ctz(mask));
}

template <class WordType>
XML_ALWAYS_INLINE bool Words_Equal(const char* a, const char* b)
{
    WordType word_a;
    WordType word_b;
    std::memcpy(&word_a, a, sizeof(WordType));
    std::memcpy(&word_b, b, sizeof(WordType));
    return word_a == word_b;
}

// Names are short: compared a word at a time, the last word overlapping the one
// before it. No read goes past the `length` bytes: the NUL just written behind a
// name would make a wider read wait until that write is done.
XML_ALWAYS_INLINE bool Bytes_Equal(const char* a, const char* b, size_t length)
{
    if (length >= 8) {
        for (size_t i = 0; i + 8 < length; i += 8) {
            if (!Words_Equal<uint64_t>(a + i, b + i)) return false;
        }
        return Words_Equal<uint64_t>(a + length - 8, b + length - 8);
    }
    if (length >= 4) return Words_Equal<uint32_t>(a, b) && Words_Equal<uint32_t>(a + length - 4, b + length - 4);
    if (length >= 2) return Words_Equal<uint16_t>(a, b) && Words_Equal<uint16_t>(a + length - 2, b + length - 2);
    return length == 0 || a[0] == b[0];
}

// Byte for byte up to the first NUL of either, as the names are terminated in place.
bool Names_Equal(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == 0) return true;
        ++a;
        ++b;
    }
    return false;
}

XML_COLD void Log_Parse_Error(const char* file_name, const char* opening, int32_t line, int32_t column,
                              const char* message)
{
    Debug_Printf("%s parse error: file %s, line %d, col %d - %s", opening, file_name, line, column, message);
}

} // namespace

/*
** The scanner: a position in FileData and the line and column reached.
**
** Lines are counted as the scans pass them (the scans that read sixteen-byte groups
** take the line feeds before their stop from the same group), so every byte is
** counted when it is passed, before the parser overwrites or moves it. The column is the distance from the start of the line less
** the name terminators passed on that line, which are stepped over without counting.
**
** Every method is inlined into the parser so the scanner lives in registers; messages
** leave through a function that takes plain values.
*/
class XMLDatabase::ScannerClass
{
public:
    char*        Position;    // next unread byte
    char*        End;         // the terminating NUL
    int32_t      Line;        // 1 for the first
    const char*  LineStart;   // first byte of the current line
    int32_t      Skipped;     // name terminators passed on the current line
    const char*  FileName;

    // The line feeds of the group at `group` marked in `feeds` have been passed.
    XML_ALWAYS_INLINE void Count_Line_Feeds(const char* group, unsigned feeds)
    {
        if (feeds == 0) return;
        LineStart = group + (31u - static_cast<unsigned>(__builtin_clz(feeds))) + 1;
        Skipped   = 0;
        for (; feeds != 0; feeds &= feeds - 1u) ++Line;
    }

    XML_ALWAYS_INLINE int32_t Column() const
    {
        return static_cast<int32_t>(Position - LineStart) - Skipped;
    }

    // One error line naming the file and the place reached. The messages open with
    // "xml" or "XML", as each always has.
    XML_ALWAYS_INLINE void Report(const char* opening, const char* message)
    {
        Log_Parse_Error(FileName, opening, Line, Column(), message);
    }

    // True at the end of the data; unless quiet, the end is logged as unexpected.
    XML_ALWAYS_INLINE bool At_End(bool quiet)
    {
        if (Position < End) return false;
        if (!quiet) Report("xml", "unexpected end of file.\n");
        return true;
    }

    // One byte forward; false at the end.
    XML_ALWAYS_INLINE bool Advance()
    {
        if (Position >= End) return false;
        if (*Position == '\n') Count_Line_Feeds(Position, 1u);
        ++Position;
        return true;
    }

    // Passes over tab, LF, CR and space; false (logged) when that reaches the end.
    // Runs of white space are short (a line break and indentation): byte by byte
    // beats reading groups here.
    XML_ALWAYS_INLINE bool Skip_White_Space()
    {
        char* position = Position;
        while (Is_White_Space(*position)) {
            if (*position == '\n') {
                ++Line;
                LineStart = position + 1;
                Skipped   = 0;
            }
            ++position;
        }
        Position = position;
        return !At_End(false);
    }

    // Moves to the next `wanted` byte (not over it). False, standing at the end, when
    // there is none. NUL bytes inside the data are passed over.
    XML_ALWAYS_INLINE bool Advance_To(char wanted)
    {
        char* position = Position;
        for (;;) {
            const unsigned found = Group_Equal(position, wanted);
            const unsigned stops = found | Group_Equal(position, 0);
            const unsigned feeds = Group_Line_Feeds(position);
            if (stops == 0) {
                Count_Line_Feeds(position, feeds);
                position += 16;
                continue;
            }
            const unsigned at = First_Bit(stops);
            Count_Line_Feeds(position, feeds & ((1u << at) - 1u));
            position += at;
            if (((found >> at) & 1u) != 0 || position >= End) break;
            ++position;   // a NUL inside the data
        }
        Position = position;
        return position < End;
    }

    // Steps over the name terminator at `terminator`: a NUL replaces it, and it is
    // not counted as a column (a line feed still counts as a line).
    XML_ALWAYS_INLINE void Terminate_Name(char* terminator)
    {
        if (*terminator == '\n') {
            ++Line;
            LineStart = terminator + 1;
            Skipped   = 0;
        } else {
            ++Skipped;
        }
        *terminator = 0;
        Position    = terminator + 1;
    }

    // Advances to white space, '/', '>' or '='; that terminator is returned, replaced
    // by NUL and stepped over. False (logged) at the end. A name holds no line feed:
    // one would end it. Names are short: byte by byte beats reading groups here.
    XML_ALWAYS_INLINE bool Read_Name(char& terminator)
    {
        char* position = Position;
        for (;;) {
            while ((ByteClasses.Class[static_cast<unsigned char>(*position)] & (CLASS_NAME_END | CLASS_NUL)) == 0) ++position;
            if (*position != 0 || position >= End) break;
            ++position;   // a NUL inside the data: part of the name
        }
        Position = position;
        if (At_End(false)) return false;
        terminator = *position;
        Terminate_Name(position);
        return true;
    }

    // Read_Name for an end tag, which nearly always repeats the start tag's name: when
    // the bytes here are that name followed by a name terminator, the name read would
    // be exactly those bytes, so they are taken at once instead of being scanned, and
    // `same_name` is set (otherwise the caller compares the names).
    XML_ALWAYS_INLINE bool Read_End_Name(const char* start_name, size_t length, char& terminator, bool& same_name)
    {
        char* position = Position;
        if (static_cast<size_t>(End - position) <= length || !Bytes_Equal(position, start_name, length) ||
            !Is_Name_End(position[length])) {
            same_name = false;
            return Read_Name(terminator);
        }
        same_name  = true;
        terminator = position[length];
        Terminate_Name(position + length);
        return true;
    }

    // The position holds "<!--". Reads stop at the terminating NUL, so never run past
    // the data.
    XML_ALWAYS_INLINE bool At_Comment_Opener() const
    {
        const char* p = Position;
        return p < End && p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-';
    }

    // A comment, positioned at its "<!--" (the callers have seen all four bytes). Two
    // hyphens in a row end it and must be followed by '>'.
    XML_ALWAYS_INLINE XMLResultType Parse_Comment()
    {
        Position += 4;
        while (Advance_To('-')) {
            ++Position;
            if (*Position == '-' && Position < End) {
                ++Position;
                if (Position >= End) break;
                if (*Position != '>') {
                    Report("xml", "incomplete comment end marker or illegal characters \"--\" found in comment.\n");
                    return XML_E_PARSE_ERROR;
                }
                ++Position;
                return XML_OK;
            }
        }
        Report("xml", "End of file found while scanning comment.\n");
        return XML_E_UNEXPECTED_END;
    }
};

void XMLDatabase::DocumentMemoryClass::Start(size_t file_size)
{
    Release_All();
    size_t first = file_size * 2;
    if (first < FIRST_NODE_BLOCK_MIN) first = FIRST_NODE_BLOCK_MIN;
    if (first > NODE_BLOCK_MAX) first = NODE_BLOCK_MAX;
    NextBlockBytes = first;
}

/*
** Nodes are made by the hundred thousand for large files and all die with their
** document, so they are laid out one after another in blocks that the document
** owns and releases at once, sparing the general allocator that churn. The blocks
** are not cleared: everything carved from them is constructed or written in place.
*/
XML_ALWAYS_INLINE void* XMLDatabase::DocumentMemoryClass::Carve(size_t bytes)
{
    constexpr size_t align = alignof(void*);
    bytes = (bytes + align - 1) & ~(align - 1);
    if (static_cast<size_t>(BlockEnd - Cursor) < bytes) Add_Block(bytes);
    void* piece = Cursor;
    Cursor += bytes;
    return piece;
}

void XMLDatabase::DocumentMemoryClass::Add_Block(size_t bytes)
{
    size_t block_bytes = NextBlockBytes < FIRST_NODE_BLOCK_MIN ? FIRST_NODE_BLOCK_MIN : NextBlockBytes;
    if (block_bytes < bytes) block_bytes = bytes;
    block_bytes = (block_bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) * sizeof(std::max_align_t);
    Blocks.emplace_back(new std::max_align_t[block_bytes / sizeof(std::max_align_t)]);
    Cursor   = reinterpret_cast<char*>(Blocks.back().get());
    BlockEnd = Cursor + block_bytes;
    NextBlockBytes = block_bytes * 2 > NODE_BLOCK_MAX ? NODE_BLOCK_MAX : block_bytes * 2;
}

void XMLDatabase::DocumentMemoryClass::Release_All()
{
    Blocks.clear();
    Cursor   = nullptr;
    BlockEnd = nullptr;
}

/*
** The node vectors' heap. Outside a parse no document memory is at hand; that is a
** caller's error, reported, and served from the process heap (never given back).
*/
void* XMLDatabase::DocumentHeapClass::Allocate(size_t bytes)
{
    if (ParsingDocument == nullptr) {
        QV_ASSERT(ParsingDocument != nullptr);
        return ProcessHeapClass::Allocate(bytes);
    }
    return ParsingDocument->NodeMemory.Carve(bytes);
}

void* XMLDatabase::DocumentHeapClass::Reallocate(void* block, size_t old_bytes, size_t new_bytes)
{
    void* moved = Allocate(new_bytes);
    std::memcpy(moved, block, old_bytes < new_bytes ? old_bytes : new_bytes);
    return moved;
}

void XMLDatabase::DocumentHeapClass::Free(void*, size_t)
{
}

/*
** Node: created with its parent and position; empty texts and vectors (which keep
** their storage in the document's memory).
*/
XMLDatabase::XMLNodeClass::XMLNodeClass(XMLNodeClass* parent, int32_t index)
    : Parent(parent), Index(index), Name(nullptr), Value(nullptr), Attributes(true), Children(true)
{
}

/*
** Destroys the children first, in order; their memory and the texts belong to the
** document and are released with it.
*/
XMLDatabase::XMLNodeClass::~XMLNodeClass()
{
    for (int i = 0; i < Children.Count(); ++i) {
        Children[i]->~XMLNodeClass();
    }
    Children.Clear();
    Attributes.Clear();
}

XMLDatabase::XMLDatabase()
    : CurrentNode(nullptr), RootNode(nullptr), ParsePosition(nullptr), ParseEnd(nullptr),
      LineNumber(1), ColumnNumber(0), TrimValues(false)
{
}

XMLDatabase::~XMLDatabase()
{
    Discard_Document();
}

/*
** The tree goes with the memory it lives in: a node owns nothing outside the
** document (its vectors' storage, its texts and its children are all document
** memory), so releasing the blocks releases the whole tree without walking it.
*/
void XMLDatabase::Discard_Document()
{
    RootNode    = nullptr;
    CurrentNode = nullptr;
    NodeMemory.Release_All();
    FileData.reset();
    ParsePosition = nullptr;
    ParseEnd      = nullptr;
}

inline XMLDatabase::XMLNodeClass* XMLDatabase::Create_Node(XMLNodeClass* parent, int32_t index)
{
    return new (NodeMemory.Carve(sizeof(XMLNodeClass))) XMLNodeClass(parent, index);
}

/*
** Reads the whole file (through the file layer's search order) and parses it.
** A file that cannot be opened or read gives XML_E_PARSE_ERROR with only the
** "xmlParseFile" line in the log.
*/
XMLResultType XMLDatabase::Parse_File(const std::string& file_name, bool trim_values)
{
    Discard_Document();
    FileName   = file_name;
    TrimValues = trim_values;
    Debug_Printf("xmlParseFile(%s);\n", file_name.c_str());

    FileClass file;
    if (!file.Open(file_name, FILE_OPEN_GENERIC_READ)) {
        return XML_E_PARSE_ERROR;
    }
    int file_size = file.Get_Size();
    if (file_size < 0) {
        return XML_E_PARSE_ERROR;
    }
    uint32_t size = static_cast<uint32_t>(file_size);
    FileData.reset(new char[size + 1 + SCAN_PADDING]);
    std::memset(FileData.get() + size, 0, 1 + SCAN_PADDING);
    if (size != 0 && file.Read(FileData.get(), file_size) != file_size) {
        FileData.reset();
        return XML_E_PARSE_ERROR;
    }
    file.Close();
    ParsePosition = FileData.get();
    ParseEnd      = FileData.get() + size;
    return Parse_Loaded_Data();
}

/*
** As Parse_File over a copy of the given bytes; `name` stands in for the file name.
*/
XMLResultType XMLDatabase::Parse_Memory(const std::string& name, const void* data, uint32_t size,
                                        bool trim_values)
{
    Discard_Document();
    FileName   = name;
    TrimValues = trim_values;
    Debug_Printf("xmlParseFile(%s);\n", name.c_str());

    if (data == nullptr && size != 0) {
        QV_ASSERT(data != NULL);
        return XML_E_PARSE_ERROR;
    }
    FileData.reset(new char[size + 1 + SCAN_PADDING]);
    if (size != 0) std::memcpy(FileData.get(), data, size);
    std::memset(FileData.get() + size, 0, 1 + SCAN_PADDING);
    ParsePosition  = FileData.get();
    ParseEnd       = FileData.get() + size;
    return Parse_Loaded_Data();
}

/*
** Header, anything before the root, the root element, anything after it. Every
** failure adds one summary report; the cursor is set only on success.
*/
XMLResultType XMLDatabase::Parse_Loaded_Data()
{
    // The node vectors find this document's memory through the thread while it parses.
    struct ParsingScope
    {
        XMLDatabase* Previous;
        explicit ParsingScope(XMLDatabase* document) : Previous(ParsingDocument) { ParsingDocument = document; }
        ~ParsingScope() { ParsingDocument = Previous; }
    } parsing(this);
    NodeMemory.Start(static_cast<size_t>(ParseEnd - ParsePosition));
    OpenElements.resize(MAX_ELEMENT_DEPTH);   // room for the deepest nesting accepted
    OpenCount = 0;
    ChildStack.clear();
    AttributeList.clear();

    ScannerClass scanner{ParsePosition, ParseEnd, 1, ParsePosition, 0, FileName.c_str()};
    XMLResultType result = Parse_Document(scanner);

    ParsePosition = scanner.Position;
    LineNumber    = scanner.Line;
    ColumnNumber  = scanner.Column();
    return result;
}

XMLResultType XMLDatabase::Parse_Document(ScannerClass& scanner)
{
    // The header: the first '<' must open "<?...>"; its contents are not examined.
    XMLResultType result = XML_E_PARSE_ERROR;
    if (scanner.Advance_To('<')) {
        scanner.Advance();
        if (scanner.Position < scanner.End && *scanner.Position == '?') {
            if (scanner.Advance_To('>')) {
                scanner.Advance();
                result = XML_OK;
            } else {
                scanner.At_End(false);
                result = XML_E_UNEXPECTED_END;
            }
        }
    }
    if (result == XML_E_PARSE_ERROR) {
        Debug_Printf("xml parse error: file %s does not appear to be an xml file, it's missing the standard xml header.\n",
                     FileName.c_str());
    }
    if (FAILED(result)) {
        Report_Summary("error reading xml header.");
        return result;
    }

    // Before the root: comments and stray bytes up to the root element's '<'. Each
    // comment's scan resumes right after it, so a '<' that directly follows one is seen.
    while (scanner.Advance_To('<')) {
        if (!scanner.At_Comment_Opener()) break;
        result = scanner.Parse_Comment();
        if (FAILED(result)) {
            Report_Summary("syntax error reading comment.");
            return result;
        }
    }
    scanner.Advance();

    RootNode = Create_Node(nullptr, 0);
    result   = Parse_Element_Tree(scanner, RootNode);
    if (FAILED(result)) {
        Report_Summary("file has syntax errors, see log file");
        return result;
    }

    if (RootNode->Children.Count() == 0) {
        Report_Summary("file only has a root node with no other content.");
        return XML_E_PARSE_ERROR;
    }

    // After the root only comments and stray bytes may follow.
    while (scanner.Advance_To('<')) {
        if (!scanner.At_Comment_Opener()) {
            Report_Summary("file has multiple root nodes. Aborting!");
            return XML_E_PARSE_ERROR;
        }
        result = scanner.Parse_Comment();
        if (FAILED(result)) {
            Report_Summary("syntax error reading comment");
            return result;
        }
    }

    CurrentNode = RootNode->Children[0];
    return XML_OK;
}

/*
** The root element and everything inside it, positioned just after its '<'.
**
** Elements are parsed without recursion: OpenElements holds the elements whose end
** tag is still to come, and each turn of the loop reads one start tag or one item of
** the innermost open element's content (white space, stray text, a comment, a child's
** start tag or the end tag). Character data after a child is reported and dropped.
**
** The children gather on ChildStack above those of the enclosing elements and move
** into their parent's vector when its end tag is read. After a failure every open
** element still receives the children made so far, innermost first, so the partial
** tree holds them all.
*/
XMLResultType XMLDatabase::Parse_Element_Tree(ScannerClass& outer, XMLNodeClass* root)
{
    ScannerClass scanner = outer;   // a local copy stays in registers
    XMLResultType result = XML_OK;
    XMLNodeClass* starting = root;  // the element whose start tag comes next

    for (bool done = false; !done;) {
        bool closed = false;
        result = Parse_Start_Tag(scanner, starting, closed);
        if (FAILED(result)) break;
        if (closed && OpenCount == 0) break;   // the root closed at once

        // The content of the innermost open element, up to a child's start tag or the
        // end of the outermost element.
        for (;;) {
            OpenElementStruct& open = OpenElements[OpenCount - 1];
            if (scanner.Position != open.ErasedBracket) {
                if (!scanner.Skip_White_Space()) {
                    scanner.Report("XML", "Unexpected end of file while looking for end tag.\n");
                    result = XML_E_PARSE_ERROR;
                    break;
                }
                if (*scanner.Position != '<' && scanner.Position != open.ErasedBracket) {
                    scanner.Report("XML", "The game parser doesn't allow character data to be mixed in with child xml, all char data (value) must be first!\n");
                    if (!scanner.Advance_To('<')) {
                        result = XML_E_UNEXPECTED_END;
                        break;
                    }
                    continue;
                }
                if (scanner.At_Comment_Opener()) {
                    result = scanner.Parse_Comment();
                    if (FAILED(result)) break;
                    continue;
                }
            }
            // Here stands a '<', or the NUL the value's end put in its place (which
            // is neither white space nor the end of the data nor a comment).

            ++scanner.Position;
            if (*scanner.Position != '/') {
                starting = Create_Node(open.Node, static_cast<int32_t>(ChildStack.size() - open.FirstChild));
                ChildStack.push_back(starting);
                break;
            }

            result = Parse_End_Tag(scanner, open);
            if (FAILED(result)) break;
            Store_Children(open.Node, open.FirstChild);
            if (--OpenCount == 0) {
                done = true;
                break;
            }
        }
        if (FAILED(result)) break;
    }

    while (OpenCount != 0) {
        --OpenCount;
        Store_Children(OpenElements[OpenCount].Node, OpenElements[OpenCount].FirstChild);
    }
    outer = scanner;
    return result;
}

/*
** An end tag, positioned at the '/' after its '<'; its name must equal the start
** tag's, byte for byte.
*/
XML_ALWAYS_INLINE XMLResultType XMLDatabase::Parse_End_Tag(ScannerClass& scanner, const OpenElementStruct& open)
{
    ++scanner.Position;
    const char* end_name = scanner.Position;
    char terminator = 0;
    bool same_name  = false;
    if (!scanner.Read_End_Name(open.Node->Name, open.NameLength, terminator, same_name)) {
        return XML_E_PARSE_ERROR;
    }
    if (terminator != '>') {
        if (!scanner.Skip_White_Space()) {
            return XML_E_PARSE_ERROR;
        }
        if (*scanner.Position != '>') {
            scanner.Report("XML", "Couldn't find a \">\" at the end of the end-element marker.\n");
            return XML_E_PARSE_ERROR;
        }
        ++scanner.Position;
    }
    if (!same_name && !Names_Equal(open.Node->Name, end_name)) {
        const std::string message = std::string("The start tag (") + open.Node->Name + ") doesn't match the end tag ("
                                  + end_name + ")\n";
        scanner.Report("XML", message.c_str());
        return XML_E_PARSE_ERROR;
    }
    return XML_OK;
}

/*
** One start tag, positioned just after its '<': the name, the attributes and, unless
** the tag is an empty-element tag, the value, after which the element is open.
** `closed` is set when the element has ended already (an empty-element tag, or an
** end tag right after the value).
*/
XML_ALWAYS_INLINE XMLResultType XMLDatabase::Parse_Start_Tag(ScannerClass& scanner, XMLNodeClass* node,
                                                            bool& closed)
{
    if (OpenCount >= static_cast<size_t>(MAX_ELEMENT_DEPTH)) {
        const std::string message = "Elements are nested more than " + std::to_string(MAX_ELEMENT_DEPTH) + " levels deep.\n";
        scanner.Report("XML", message.c_str());
        return XML_E_PARSE_ERROR;
    }

    node->Name = scanner.Position;
    char terminator = 0;
    if (!scanner.Read_Name(terminator)) {
        return XML_E_UNEXPECTED_END;
    }
    const size_t name_length = static_cast<size_t>(scanner.Position - 1 - node->Name);

    bool ends_with_slash = (terminator == '/');
    if (Is_White_Space(terminator) || terminator == '=') {
        XMLResultType result = Parse_Attributes(scanner, node);
        if (FAILED(result)) return result;
        if (*scanner.Position == '/') {
            scanner.Advance();
            ends_with_slash = true;
        } else {
            scanner.Advance();   // the '>'
        }
    }

    if (ends_with_slash) {
        if (scanner.At_End(false)) return XML_E_UNEXPECTED_END;
        if (*scanner.Position != '>') {
            scanner.Report("XML", "Illegal character \"/\" found in element entry or incomplete element end tag: />\n");
            return XML_E_PARSE_ERROR;
        }
        scanner.Advance();
        closed = true;
        return XML_OK;
    }

    bool open_bracket_erased = false;
    XMLResultType result = Parse_Value(scanner, node, open_bracket_erased);
    if (FAILED(result)) return result;
    OpenElementStruct open{node, name_length, ChildStack.size(), open_bracket_erased ? scanner.Position : nullptr};

    // Most elements hold a value and no children: when the end tag follows the value
    // at once, it is read here, and the element never joins the open ones.
    if (open_bracket_erased && scanner.Position[1] == '/') {
        ++scanner.Position;
        result = Parse_End_Tag(scanner, open);
        if (FAILED(result)) return result;
        closed = true;
        return XML_OK;
    }
    OpenElements[OpenCount++] = open;
    return XML_OK;
}

/*
** Moves the children gathered from `first` on into the node, in order.
*/
inline void XMLDatabase::Store_Children(XMLNodeClass* node, size_t first)
{
    const size_t count = ChildStack.size() - first;
    if (count == 0) return;
    node->Children.Resize(static_cast<int>(count), true);
    std::memcpy(&node->Children[0], &ChildStack[first], count * sizeof(XMLNodeClass*));
    ChildStack.resize(first);
}

/*
** Attributes up to the '/' or '>' that ends the start tag. Values run from one
** double quote to the next and may hold any other byte; they are never trimmed.
** The attributes read are stored in the node whether the tag is complete or not.
*/
XML_ALWAYS_INLINE XMLResultType XMLDatabase::Parse_Attributes(ScannerClass& scanner, XMLNodeClass* node)
{
    AttributeList.clear();
    XMLResultType result = XML_OK;

    for (;;) {
        if (!scanner.Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }
        if (*scanner.Position == '/' || *scanner.Position == '>') break;

        const char* name = scanner.Position;
        char terminator  = 0;
        if (!scanner.Read_Name(terminator) || !scanner.Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }

        if (terminator != '=') {
            if (!Is_White_Space(terminator) || *scanner.Position != '=') {
                scanner.Report("xml", "didn't find \"=\" after attribute name.\n");
                result = XML_E_PARSE_ERROR;
                break;
            }
            ++scanner.Position;
        }

        if (!scanner.Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }
        if (*scanner.Position != '"') {
            scanner.Report("xml", "didn't find \" (quote mark) after attribute = \n");
            result = XML_E_PARSE_ERROR;
            break;
        }
        ++scanner.Position;
        const char* value = scanner.Position;
        if (scanner.Advance_To('"')) {
            *scanner.Position = 0;
            ++scanner.Position;
        }
        AttributeList.emplace_back(name, value);
    }

    Store_Attributes(node);
    return result;
}

inline void XMLDatabase::Store_Attributes(XMLNodeClass* node)
{
    if (AttributeList.empty()) return;
    const size_t count = AttributeList.size();
    node->Attributes.Resize(static_cast<int>(count), true);
    std::memcpy(static_cast<void*>(&node->Attributes[0]), AttributeList.data(), count * sizeof(XMLAttributeClass));
    AttributeList.clear();
}

/*
** The character data after the start tag, up to the first '<' that does not open
** a comment. Comments inside the value are cut out by moving the following text
** down, so "12<!---->34" reads as "1234".
*/
XML_ALWAYS_INLINE XMLResultType XMLDatabase::Parse_Value(ScannerClass& scanner, XMLNodeClass* node,
                                                        bool& open_bracket_erased)
{
    node->Value = scanner.Position;
    if (!scanner.Advance_To('<')) {
        scanner.At_End(false);
        return XML_E_UNEXPECTED_END;
    }

    char* value_end = scanner.Position;
    while (scanner.At_Comment_Opener()) {
        XMLResultType result = scanner.Parse_Comment();
        if (FAILED(result)) return result;
        char* following = scanner.Position;
        if (!scanner.Advance_To('<')) {
            scanner.At_End(false);
            return XML_E_UNEXPECTED_END;
        }
        const size_t length = static_cast<size_t>(scanner.Position - following);
        std::memmove(value_end, following, length);
        value_end += length;
    }

    open_bracket_erased = (value_end == scanner.Position);
    if (!TrimValues) {
        *value_end = 0;
        return XML_OK;
    }

    // White space at the front is found before the value's NUL is written, so the
    // groups read (which may reach past the value: the data is padded) need not wait
    // for that write.
    char* first = const_cast<char*>(node->Value);
    if (Is_White_Space(*first)) {
        for (;;) {
            const unsigned run = First_Bit(~Group_White_Space(first));
            first += run;
            if (run < 16) break;
        }
        if (first > value_end) first = value_end;
    }
    char* last = value_end;
    while (last > first && Is_White_Space(last[-1])) --last;
    *value_end  = 0;
    *last       = 0;
    node->Value = first;
    return XML_OK;
}

/*
** One summary line in the log and the same text in a box. The text is cut to the
** box's buffer when it is longer.
*/
void XMLDatabase::Report_Summary(const char* text) const
{
    char buffer[SUMMARY_BUFFER_SIZE];
    std::snprintf(buffer, sizeof(buffer), "xml parse error - File %s: %s\n", FileName.c_str(), text);
    Debug_Printf("%s", buffer);
    Platform_Show_Message_Box(nullptr, buffer, "Expect Strange Bugs...",
                              static_cast<unsigned>(MSGBOX_OK) | MSGBOX_ICON_ERROR);
}

/*
** Cursor.
*/
XMLResultType XMLDatabase::Get_Key(std::string* key) const
{
    if (key == nullptr) {
        QV_ASSERT(key != NULL);
        return XML_E_PARSE_ERROR;
    }
    if (RootNode == nullptr) return XML_E_NO_DOCUMENT;
    if (CurrentNode == nullptr) return XML_E_NO_CURRENT_NODE;
    key->assign(CurrentNode->Name);
    return XML_OK;
}

XMLResultType XMLDatabase::Get_Value(std::string* value) const
{
    if (value == nullptr) {
        QV_ASSERT(value != NULL);
        return XML_E_PARSE_ERROR;
    }
    if (RootNode == nullptr) return XML_E_NO_DOCUMENT;
    if (CurrentNode == nullptr) return XML_E_NO_CURRENT_NODE;
    if (CurrentNode->Value) {
        value->assign(CurrentNode->Value);
    } else {
        value->clear();
    }
    return XML_OK;
}

bool XMLDatabase::Get_Attribute(const char* name, std::string& value) const
{
    if (name == nullptr) {
        QV_ASSERT(name != NULL);
        return false;
    }
    if (RootNode == nullptr || CurrentNode == nullptr) return false;
    const auto& attributes = CurrentNode->Attributes;
    for (int i = 0; i < attributes.Count(); ++i) {
        if (std::strcmp(attributes[i].Name, name) == 0) {
            value.assign(attributes[i].Value ? attributes[i].Value : "");
            return true;
        }
    }
    return false;
}

bool XMLDatabase::Has_Children() const
{
    return RootNode != nullptr && CurrentNode != nullptr && CurrentNode->Children.Count() > 0;
}

XMLResultType XMLDatabase::Enter_First_Child()
{
    if (RootNode == nullptr) return XML_E_NO_DOCUMENT;
    if (CurrentNode == nullptr) return XML_E_NO_CURRENT_NODE;
    if (CurrentNode->Children.Count() == 0) return XML_E_NO_CHILDREN;
    CurrentNode = CurrentNode->Children[0];
    return XML_OK;
}

XMLResultType XMLDatabase::Next_Sibling()
{
    if (RootNode == nullptr) return XML_E_NO_DOCUMENT;
    if (CurrentNode == nullptr) return XML_E_NO_CURRENT_NODE;
    XMLNodeClass* parent = CurrentNode->Parent;
    if (parent == nullptr) return XML_E_NO_CURRENT_NODE;
    int next = CurrentNode->Index + 1;
    if (next >= parent->Children.Count()) return XML_E_NO_CURRENT_NODE;
    CurrentNode = parent->Children[next];
    return XML_OK;
}

XMLResultType XMLDatabase::Return_To_Parent()
{
    if (RootNode == nullptr) return XML_E_NO_DOCUMENT;
    if (CurrentNode == nullptr) return XML_E_NO_CURRENT_NODE;
    CurrentNode = CurrentNode->Parent;
    return XML_OK;
}
