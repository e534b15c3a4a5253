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


namespace {

// Game data nests a handful of levels. Each level is one level of recursion in the
// element parser (and in the node destructor), so a hostile or broken file could
// otherwise run the stack out; 256 leaves ample room for real data.
constexpr int MAX_ELEMENT_DEPTH = 256;

// The summary report is formatted into a buffer of this many characters (the message
// box text); longer reports are cut, never overrun.
constexpr size_t SUMMARY_BUFFER_SIZE = 264;

// Nodes are allocated from blocks of this size (some 800 nodes each).
constexpr size_t NODE_BLOCK_BYTES = 64 * 1024;

// Byte classes, looked up once per byte in the scanning loops. Every scan stops at a
// NUL as well: the data ends with one, so the loops need no separate bound check and
// only a NUL asks whether the end has been reached (a NUL inside the data is passed
// over like any other byte).
enum : uint8_t
{
    CLASS_WHITE_SPACE = 0x01,   // tab, LF, CR, space
    CLASS_NAME_END    = 0x02,   // white space, '/', '>', '='
    CLASS_LINE_FEED   = 0x04,
    CLASS_NUL         = 0x08,
    CLASS_OPEN        = 0x10,   // '<'
    CLASS_CLOSE       = 0x20,   // '>'
    CLASS_QUOTE       = 0x40,   // '"'
    CLASS_HYPHEN      = 0x80,   // '-'
};

struct ByteClassTable
{
    uint8_t Class[256] = {};
    constexpr ByteClassTable()
    {
        for (unsigned char c : {'\t', '\n', '\r', ' '}) Class[c] = CLASS_WHITE_SPACE | CLASS_NAME_END;
        for (unsigned char c : {'/', '>', '='}) Class[c] |= CLASS_NAME_END;
        Class[static_cast<unsigned char>('\n')] |= CLASS_LINE_FEED;
        Class[0] |= CLASS_NUL;
        Class[static_cast<unsigned char>('<')] |= CLASS_OPEN;
        Class[static_cast<unsigned char>('>')] |= CLASS_CLOSE;
        Class[static_cast<unsigned char>('"')] |= CLASS_QUOTE;
        Class[static_cast<unsigned char>('-')] |= CLASS_HYPHEN;
    }
};
constexpr ByteClassTable ByteClasses;

inline uint8_t Class_Of(char c)
{
    return ByteClasses.Class[static_cast<unsigned char>(c)];
}

inline bool Is_White_Space(char c)
{
    return (Class_Of(c) & CLASS_WHITE_SPACE) != 0;
}

// The scans below first pass over bytes that certainly do not stop them, sixteen at a
// time where the processor offers that (the result is the same byte by byte), and
// leave the byte that may stop them to the table-driven loop. They only look at whole
// groups of sixteen that lie before `end`, so they never read past the data.

// Passes over bytes that cannot end a name: anything above ' ' but '/', '>' and '='.
inline char* Skip_Plain_Name_Bytes(char* position, const char* end)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i close = _mm_set1_epi8('>');
    const __m128i equal = _mm_set1_epi8('=');
    while (end - position >= 16) {
        const __m128i bytes   = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);   // byte <= ' '
        const __m128i marks   = _mm_or_si128(_mm_cmpeq_epi8(bytes, slash),
                                             _mm_or_si128(_mm_cmpeq_epi8(bytes, close), _mm_cmpeq_epi8(bytes, equal)));
        const int found = _mm_movemask_epi8(_mm_or_si128(control, marks));
        if (found != 0) return position + __builtin_ctz(static_cast<unsigned>(found));
        position += 16;
    }
#else
    (void)end;
#endif
    return position;
}

// Passes over bytes other than `wanted`, line feed and NUL.
inline char* Skip_Plain_Text_Bytes(char* position, const char* end, char wanted)
{
#if defined(__SSE2__)
    const __m128i stop_wanted = _mm_set1_epi8(wanted);
    const __m128i line_feed   = _mm_set1_epi8('\n');
    const __m128i zero        = _mm_setzero_si128();
    while (end - position >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, stop_wanted),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed), _mm_cmpeq_epi8(bytes, zero)));
        const int found = _mm_movemask_epi8(stops);
        if (found != 0) return position + __builtin_ctz(static_cast<unsigned>(found));
        position += 16;
    }
#else
    (void)end;
    (void)wanted;
#endif
    return position;
}

// Names are short: eight bytes at a time and then byte by byte beats a library call.
inline bool Bytes_Equal(const char* a, const char* b, size_t length)
{
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word_a;
        uint64_t word_b;
        std::memcpy(&word_a, a + i, 8);
        std::memcpy(&word_b, b + i, 8);
        if (word_a != word_b) return false;
    }
    for (; i < length; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Byte for byte up to the first NUL of either, as the names are terminated in place.
inline bool Names_Equal(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == 0) return true;
        ++a;
        ++b;
    }
    return false;
}

} // namespace

/*
** Node: created with its parent and position; empty texts and vectors.
*/
XMLDatabase::XMLNodeClass::XMLNodeClass(XMLNodeClass* parent, int32_t index)
    : Parent(parent), Index(index), Name(nullptr), Value(nullptr)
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
      LineNumber(1), ColumnNumber(0), TrimValues(false), LineStart(nullptr), SkippedColumns(0),
      NodeBlockUsed(0)
{
}

XMLDatabase::~XMLDatabase()
{
    Discard_Document();
}

void XMLDatabase::Discard_Document()
{
    if (RootNode) RootNode->~XMLNodeClass();
    RootNode    = nullptr;
    NodeBlocks.clear();
    NodeBlockUsed = 0;
    CurrentNode = nullptr;
    FileData.reset();
    ParsePosition = nullptr;
    ParseEnd      = nullptr;
    LineStart     = nullptr;
}

/*
** Nodes are made by the hundred thousand for large files and all die with their
** document, so they are laid out one after another in blocks that the document
** owns and releases at once, sparing the general allocator that churn. The blocks
** are not cleared: every node is constructed in place.
*/
inline XMLDatabase::XMLNodeClass* XMLDatabase::Create_Node(XMLNodeClass* parent, int32_t index)
{
    constexpr size_t stride = (sizeof(XMLNodeClass) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                              alignof(std::max_align_t);
    if (NodeBlocks.empty() || NodeBlockUsed + stride > NODE_BLOCK_BYTES) {
        NodeBlocks.emplace_back(new std::max_align_t[NODE_BLOCK_BYTES / sizeof(std::max_align_t)]);
        NodeBlockUsed = 0;
    }
    void* memory = reinterpret_cast<unsigned char*>(NodeBlocks.back().get()) + NodeBlockUsed;
    NodeBlockUsed += stride;
    return new (memory) XMLNodeClass(parent, index);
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
    FileData.reset(new char[size + 1]);
    FileData[size] = 0;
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
    FileData.reset(new char[size + 1]);
    if (size != 0) std::memcpy(FileData.get(), data, size);
    FileData[size] = 0;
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
    LineNumber     = 1;
    ColumnNumber   = 0;
    LineStart      = ParsePosition;
    SkippedColumns = 0;
    ChildStack.clear();
    AttributeList.clear();

    XMLResultType result = Parse_Header();
    if (FAILED(result)) {
        Report_Summary("error reading xml header.");
        return result;
    }

    result = Parse_Before_Root();
    if (FAILED(result)) {
        return result;
    }

    RootNode = Create_Node(nullptr, 0);
    result   = Parse_Element(RootNode, 0);
    if (FAILED(result)) {
        Report_Summary("file has syntax errors, see log file");
        return result;
    }

    if (RootNode->Children.Count() == 0) {
        Report_Summary("file only has a root node with no other content.");
        return XML_E_PARSE_ERROR;
    }

    result = Parse_After_Root();
    if (FAILED(result)) {
        return result;
    }

    CurrentNode = RootNode->Children[0];
    return XML_OK;
}

/*
** The first '<' must open a "<?...>" header; its contents are not examined.
*/
XMLResultType XMLDatabase::Parse_Header()
{
    if (Advance_To('<')) {
        Advance();
        if (ParsePosition < ParseEnd && *ParsePosition == '?') {
            if (!Advance_To('>')) {
                At_End(false);
                return XML_E_UNEXPECTED_END;
            }
            Advance();
            return XML_OK;
        }
    }
    Debug_Printf("xml parse error: file %s does not appear to be an xml file, it's missing the standard xml header.\n",
                 FileName.c_str());
    return XML_E_PARSE_ERROR;
}

/*
** Passes over comments and stray bytes up to the root element's '<' and steps
** over it. Each comment's scan resumes right after it, so a '<' that directly
** follows a comment is seen.
*/
XMLResultType XMLDatabase::Parse_Before_Root()
{
    while (Advance_To('<')) {
        if (!At_Comment_Opener()) break;
        XMLResultType result = Parse_Comment();
        if (FAILED(result)) {
            Report_Summary("syntax error reading comment.");
            return result;
        }
    }
    Advance();
    return XML_OK;
}

/*
** After the root only comments and stray bytes may follow.
*/
XMLResultType XMLDatabase::Parse_After_Root()
{
    while (Advance_To('<')) {
        if (!At_Comment_Opener()) {
            Report_Summary("file has multiple root nodes. Aborting!");
            return XML_E_PARSE_ERROR;
        }
        XMLResultType result = Parse_Comment();
        if (FAILED(result)) {
            Report_Summary("syntax error reading comment");
            return result;
        }
    }
    return XML_OK;
}

/*
** One element, positioned just after its '<'. Empty-element tags end here;
** otherwise the value and then the children follow, up to the matching end tag.
*/
XMLResultType XMLDatabase::Parse_Element(XMLNodeClass* node, int depth)
{
    if (depth >= MAX_ELEMENT_DEPTH) {
        const std::string message = "Elements are nested more than " + std::to_string(MAX_ELEMENT_DEPTH) + " levels deep.\n";
        Report_Parse_Error("XML", message.c_str());
        return XML_E_PARSE_ERROR;
    }

    node->Name = ParsePosition;
    char terminator = 0;
    if (!Read_Name(terminator)) {
        return XML_E_UNEXPECTED_END;
    }
    const size_t name_length = static_cast<size_t>(ParsePosition - 1 - node->Name);

    bool ends_with_slash = (terminator == '/');
    if (Is_White_Space(terminator) || terminator == '=') {
        XMLResultType result = Parse_Attributes(node);
        if (FAILED(result)) return result;
        if (*ParsePosition == '/') {
            Advance();
            ends_with_slash = true;
        } else {
            Advance();   // the '>'
        }
    }

    if (ends_with_slash) {
        if (At_End(false)) return XML_E_UNEXPECTED_END;
        if (*ParsePosition != '>') {
            Report_Parse_Error("XML", "Illegal character \"/\" found in element entry or incomplete element end tag: />\n");
            return XML_E_PARSE_ERROR;
        }
        Advance();
        return XML_OK;
    }

    bool open_bracket_erased = false;
    XMLResultType result = Parse_Value(node, open_bracket_erased);
    if (FAILED(result)) return result;
    return Parse_Children(node, name_length, open_bracket_erased, depth);
}

/*
** The children loop: comments, child elements and finally the end tag. Character
** data after a child is reported and dropped. `open_bracket_erased` says that the
** value's terminating NUL stands where the first '<' was. `name_length` is the
** length of the node's name up to its terminator.
**
** The children gather on ChildStack above those of the enclosing elements and move
** into the node's vector when the loop ends, whether it succeeds or not, so a
** partial tree after a failure holds every child made so far.
*/
XMLResultType XMLDatabase::Parse_Children(XMLNodeClass* node, size_t name_length, bool open_bracket_erased,
                                          int depth)
{
    const char*  erased_bracket = open_bracket_erased ? ParsePosition : nullptr;
    const size_t first_child    = ChildStack.size();
    XMLResultType result        = XML_OK;

    for (;;) {
        if (!Skip_White_Space()) {
            Report_Parse_Error("XML", "Unexpected end of file while looking for end tag.\n");
            result = XML_E_PARSE_ERROR;
            break;
        }

        if (*ParsePosition != '<' && ParsePosition != erased_bracket) {
            Report_Parse_Error("XML", "The game parser doesn't allow character data to be mixed in with child xml, all char data (value) must be first!\n");
            if (!Advance_To('<')) {
                result = XML_E_UNEXPECTED_END;
                break;
            }
            continue;
        }

        if (At_Comment_Opener()) {
            result = Parse_Comment();
            if (FAILED(result)) break;
            continue;
        }

        ++ParsePosition;   // the '<' (or the NUL standing in its place)
        if (*ParsePosition == '/') {
            ++ParsePosition;
            const char* end_name = ParsePosition;
            char terminator = 0;
            bool same_name  = false;
            if (!Read_End_Name(node->Name, name_length, terminator, same_name)) {
                result = XML_E_PARSE_ERROR;
                break;
            }
            if (terminator != '>') {
                if (!Skip_White_Space()) {
                    result = XML_E_PARSE_ERROR;
                    break;
                }
                if (*ParsePosition != '>') {
                    Report_Parse_Error("XML", "Couldn't find a \">\" at the end of the end-element marker.\n");
                    result = XML_E_PARSE_ERROR;
                    break;
                }
                ++ParsePosition;
            }
            if (!same_name && !Names_Equal(node->Name, end_name)) {
                const std::string message = std::string("The start tag (") + node->Name + ") doesn't match the end tag ("
                                          + end_name + ")\n";
                Report_Parse_Error("XML", message.c_str());
                result = XML_E_PARSE_ERROR;
            }
            break;
        }

        XMLNodeClass* child = Create_Node(node, static_cast<int32_t>(ChildStack.size() - first_child));
        ChildStack.push_back(child);
        result = Parse_Element(child, depth + 1);
        if (FAILED(result)) break;
    }

    Store_Children(node, first_child);
    return result;
}

/*
** Moves the children gathered from `first` on into the node, in order.
*/
void XMLDatabase::Store_Children(XMLNodeClass* node, size_t first)
{
    const size_t count = ChildStack.size() - first;
    if (count == 0) return;
    node->Children.Resize(static_cast<int>(count));
    for (size_t i = first; i < ChildStack.size(); ++i) {
        node->Children.Add(ChildStack[i]);
    }
    ChildStack.resize(first);
}

/*
** Attributes up to the '/' or '>' that ends the start tag. Values run from one
** double quote to the next and may hold any other byte; they are never trimmed.
** The attributes read are stored in the node whether the tag is complete or not.
*/
XMLResultType XMLDatabase::Parse_Attributes(XMLNodeClass* node)
{
    AttributeList.clear();
    XMLResultType result = XML_OK;

    for (;;) {
        if (!Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }
        if (*ParsePosition == '/' || *ParsePosition == '>') break;

        const char* name = ParsePosition;
        char terminator  = 0;
        if (!Read_Name(terminator) || !Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }

        if (terminator != '=') {
            if (!Is_White_Space(terminator) || *ParsePosition != '=') {
                Report_Parse_Error("xml", "didn't find \"=\" after attribute name.\n");
                result = XML_E_PARSE_ERROR;
                break;
            }
            ++ParsePosition;
        }

        if (!Skip_White_Space()) {
            result = XML_E_UNEXPECTED_END;
            break;
        }
        if (*ParsePosition != '"') {
            Report_Parse_Error("xml", "didn't find \" (quote mark) after attribute = \n");
            result = XML_E_PARSE_ERROR;
            break;
        }
        ++ParsePosition;
        const char* value = ParsePosition;
        if (Advance_To('"')) {
            *ParsePosition = 0;
            ++ParsePosition;
        }
        AttributeList.emplace_back(name, value);
    }

    Store_Attributes(node);
    return result;
}

void XMLDatabase::Store_Attributes(XMLNodeClass* node)
{
    if (AttributeList.empty()) return;
    node->Attributes.Resize(static_cast<int>(AttributeList.size()));
    for (const XMLAttributeClass& attribute : AttributeList) {
        node->Attributes.Add(attribute);
    }
    AttributeList.clear();
}

/*
** The character data after the start tag, up to the first '<' that does not open
** a comment. Comments inside the value are cut out by moving the following text
** down, so "12<!---->34" reads as "1234".
*/
XMLResultType XMLDatabase::Parse_Value(XMLNodeClass* node, bool& open_bracket_erased)
{
    node->Value = ParsePosition;
    if (!Advance_To('<')) {
        At_End(false);
        return XML_E_UNEXPECTED_END;
    }

    char* value_end = ParsePosition;
    while (At_Comment_Opener()) {
        XMLResultType result = Parse_Comment();
        if (FAILED(result)) return result;
        char* following = ParsePosition;
        if (!Advance_To('<')) {
            At_End(false);
            return XML_E_UNEXPECTED_END;
        }
        size_t length = static_cast<size_t>(ParsePosition - following);
        std::memmove(value_end, following, length);
        value_end += length;
    }

    *value_end          = 0;
    open_bracket_erased = (value_end == ParsePosition);

    if (TrimValues) {
        char* first = const_cast<char*>(node->Value);
        while (first < value_end && Is_White_Space(*first)) ++first;
        char* last = value_end;
        while (last > first && Is_White_Space(last[-1])) --last;
        *last       = 0;
        node->Value = first;
    }
    return XML_OK;
}

/*
** A comment, positioned at its "<!--" (the callers have seen all four bytes). Two
** hyphens in a row end it and must be followed by '>'.
*/
XMLResultType XMLDatabase::Parse_Comment()
{
    ParsePosition += 4;
    while (Advance_To('-')) {
        ++ParsePosition;
        if (*ParsePosition == '-' && ParsePosition < ParseEnd) {
            ++ParsePosition;
            if (ParsePosition >= ParseEnd) break;
            if (*ParsePosition != '>') {
                Report_Parse_Error("xml", "incomplete comment end marker or illegal characters \"--\" found in comment.\n");
                return XML_E_PARSE_ERROR;
            }
            ++ParsePosition;
            return XML_OK;
        }
    }
    Report_Parse_Error("xml", "End of file found while scanning comment.\n");
    return XML_E_UNEXPECTED_END;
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
** Scanner: one byte forward, keeping the line count. False at the end.
*/
inline bool XMLDatabase::Advance()
{
    if (ParsePosition >= ParseEnd) return false;
    if (*ParsePosition == '\n') Start_Line(ParsePosition + 1);
    ++ParsePosition;
    return true;
}

/*
** A line feed has been passed: the next line begins at `line_start`.
*/
inline void XMLDatabase::Start_Line(const char* line_start)
{
    ++LineNumber;
    LineStart      = line_start;
    SkippedColumns = 0;
}

/*
** ColumnNumber for a message: the bytes passed on this line, less the name
** terminators that were stepped over without counting.
*/
void XMLDatabase::Update_Column()
{
    ColumnNumber = static_cast<int32_t>(ParsePosition - LineStart) - SkippedColumns;
}

/*
** One error line naming the file and the place the scanner has reached. The messages
** open with "xml" or "XML", as each always has.
*/
void XMLDatabase::Report_Parse_Error(const char* opening, const char* message)
{
    Update_Column();
    Debug_Printf("%s parse error: file %s, line %d, col %d - %s", opening, FileName.c_str(), LineNumber, ColumnNumber,
                 message);
}

/*
** True at the end of the data; unless quiet, the end is logged as unexpected.
*/
bool XMLDatabase::At_End(bool quiet)
{
    if (ParsePosition < ParseEnd) return false;
    if (!quiet) {
        Report_Parse_Error("xml", "unexpected end of file.\n");
    }
    return true;
}

/*
** Passes over tab, LF, CR and space; false (logged) when that reaches the end.
*/
inline bool XMLDatabase::Skip_White_Space()
{
    char* position = ParsePosition;
    if (!Is_White_Space(*position)) return !At_End(false);   // often there is none
#if defined(__SSE2__)
    // Sixteen bytes at a time: the run of white space at their front, and the line
    // feeds within it.
    const __m128i tab       = _mm_set1_epi8('\t');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage  = _mm_set1_epi8('\r');
    const __m128i space     = _mm_set1_epi8(' ');
    while (ParseEnd - position >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
        const __m128i feeds = _mm_cmpeq_epi8(bytes, line_feed);
        const __m128i white = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), feeds),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage), _mm_cmpeq_epi8(bytes, space)));
        const unsigned run  = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(white))));
        unsigned feed_bits  = static_cast<unsigned>(_mm_movemask_epi8(feeds)) & ((1u << run) - 1u);
        if (feed_bits != 0) {
            const unsigned last_feed = 31u - static_cast<unsigned>(__builtin_clz(feed_bits));
            for (; feed_bits != 0; feed_bits &= feed_bits - 1u) ++LineNumber;
            LineStart      = position + last_feed + 1;
            SkippedColumns = 0;
        }
        position += run;
        if (run < 16) {
            ParsePosition = position;
            return true;   // stopped before the end of the data
        }
    }
#endif
    while (Is_White_Space(*position)) {
        if (*position == '\n') Start_Line(position + 1);
        ++position;
    }
    ParsePosition = position;
    return !At_End(false);
}

/*
** Advances to white space, '/', '>' or '='; that terminator is returned, replaced
** by NUL and stepped over without counting a column (a line break still counts as
** a line, so later messages name the right line). False at the end.
*/
inline bool XMLDatabase::Read_Name(char& terminator)
{
    char* position = ParsePosition;
    for (;;) {
        position = Skip_Plain_Name_Bytes(position, ParseEnd);
        while ((Class_Of(*position) & (CLASS_NAME_END | CLASS_NUL)) == 0) ++position;
        if (*position != 0 || position >= ParseEnd) break;
        ++position;
    }
    ParsePosition = position;
    if (At_End(false)) return false;

    terminator = *position;
    *position  = 0;
    if (terminator == '\n') {
        Start_Line(position + 1);
    } else {
        ++SkippedColumns;
    }
    ParsePosition = position + 1;
    return true;
}

/*
** Read_Name for an end tag, which nearly always repeats the start tag's name: when
** the bytes here are that name followed by a name terminator, the name read would be
** exactly those bytes, so they are taken at once instead of being scanned, and
** `same_name` is set (otherwise the caller compares the names).
*/
inline bool XMLDatabase::Read_End_Name(const char* start_name, size_t length, char& terminator, bool& same_name)
{
    char* position = ParsePosition;
    if (static_cast<size_t>(ParseEnd - position) <= length || !Bytes_Equal(position, start_name, length) ||
        (Class_Of(position[length]) & CLASS_NAME_END) == 0) {
        same_name = false;
        return Read_Name(terminator);
    }
    same_name = true;
    position += length;
    terminator = *position;
    *position  = 0;
    if (terminator == '\n') {
        Start_Line(position + 1);
    } else {
        ++SkippedColumns;
    }
    ParsePosition = position + 1;
    return true;
}

/*
** Moves to the next `wanted` byte (one of '<', '>', '"' and '-'; not over it),
** counting the lines passed. False, standing at the end, when there is none.
*/
inline bool XMLDatabase::Advance_To(char wanted)
{
    const uint8_t wanted_class = Class_Of(wanted) & (CLASS_OPEN | CLASS_CLOSE | CLASS_QUOTE | CLASS_HYPHEN);
    const uint8_t stop         = wanted_class | CLASS_LINE_FEED | CLASS_NUL;
    char*         position     = ParsePosition;
    for (;;) {
        position = Skip_Plain_Text_Bytes(position, ParseEnd, wanted);
        while ((Class_Of(*position) & stop) == 0) ++position;
        const uint8_t found = Class_Of(*position);
        if (found & wanted_class) break;
        if (found & CLASS_LINE_FEED) {
            Start_Line(position + 1);
        } else if (position >= ParseEnd) {
            break;
        }
        ++position;
    }
    ParsePosition = position;
    return position < ParseEnd;
}

/*
** The position holds "<!--". Reads stop at the terminating NUL, so never run past
** the data.
*/
inline bool XMLDatabase::At_Comment_Opener() const
{
    const char* p = ParsePosition;
    return p < ParseEnd && p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-';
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
    const DynamicVectorClass<XMLAttributeClass>& attributes = CurrentNode->Attributes;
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
