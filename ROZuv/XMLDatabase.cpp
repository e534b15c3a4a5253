#include "ROZuv/XMLDatabase.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>


namespace {

// Game data nests a handful of levels. Each level is one level of recursion in the
// element parser (and in the node destructor), so a hostile or broken file could
// otherwise run the stack out; 256 leaves ample room for real data.
constexpr int MAX_ELEMENT_DEPTH = 256;

// The summary report is formatted into a buffer of this many characters (the message
// box text); longer reports are cut, never overrun.
constexpr size_t SUMMARY_BUFFER_SIZE = 264;

// Nodes are allocated from blocks of this size (some 700 nodes each).
constexpr size_t NODE_BLOCK_BYTES = 64 * 1024;

// Byte classes, looked up once per byte in the scanning loops.
enum : uint8_t
{
    CLASS_WHITE_SPACE     = 1,   // tab, LF, CR, space
    CLASS_NAME_TERMINATOR = 2,   // white space, '/', '>', '='
};

struct ByteClassTable
{
    uint8_t Class[256] = {};
    constexpr ByteClassTable()
    {
        for (unsigned char c : {'\t', '\n', '\r', ' '}) Class[c] = CLASS_WHITE_SPACE | CLASS_NAME_TERMINATOR;
        for (unsigned char c : {'/', '>', '='}) Class[c] = CLASS_NAME_TERMINATOR;
    }
};
constexpr ByteClassTable ByteClasses;

inline bool Is_White_Space(char c)
{
    return (ByteClasses.Class[static_cast<unsigned char>(c)] & CLASS_WHITE_SPACE) != 0;
}

inline bool Is_Name_Terminator(char c)
{
    return (ByteClasses.Class[static_cast<unsigned char>(c)] & CLASS_NAME_TERMINATOR) != 0;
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
      LineNumber(1), ColumnNumber(0), TrimValues(false), NodeBlockUsed(0)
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
}

/*
** Nodes are made by the hundred thousand for large files and all die with their
** document, so they are laid out one after another in blocks that the document
** owns and releases at once, sparing the general allocator that churn.
*/
XMLDatabase::XMLNodeClass* XMLDatabase::Create_Node(XMLNodeClass* parent, int32_t index)
{
    constexpr size_t stride = (sizeof(XMLNodeClass) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                              alignof(std::max_align_t);
    if (NodeBlocks.empty() || NodeBlockUsed + stride > NODE_BLOCK_BYTES) {
        NodeBlocks.push_back(std::make_unique<std::max_align_t[]>(NODE_BLOCK_BYTES / sizeof(std::max_align_t)));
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
    LineNumber   = 1;
    ColumnNumber = 0;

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
        Debug_Printf("XML parse error: file %s, line %d, col %d - Elements are nested more than %d levels deep.\n",
                     FileName.c_str(), LineNumber, ColumnNumber, MAX_ELEMENT_DEPTH);
        return XML_E_PARSE_ERROR;
    }

    node->Name = ParsePosition;
    char terminator = 0;
    if (!Read_Name(terminator)) {
        return XML_E_UNEXPECTED_END;
    }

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
            Debug_Printf("XML parse error: file %s, line %d, col %d - Illegal character \"/\" found in element entry or incomplete element end tag: />\n",
                         FileName.c_str(), LineNumber, ColumnNumber);
            return XML_E_PARSE_ERROR;
        }
        Advance();
        return XML_OK;
    }

    bool open_bracket_erased = false;
    XMLResultType result = Parse_Value(node, open_bracket_erased);
    if (FAILED(result)) return result;
    return Parse_Children(node, open_bracket_erased, depth);
}

/*
** The children loop: comments, child elements and finally the end tag. Character
** data after a child is reported and dropped. `open_bracket_erased` says that the
** value's terminating NUL stands where the first '<' was.
*/
XMLResultType XMLDatabase::Parse_Children(XMLNodeClass* node, bool open_bracket_erased, int depth)
{
    const char* erased_bracket = open_bracket_erased ? ParsePosition : nullptr;

    for (;;) {
        if (!Skip_White_Space()) {
            Debug_Printf("XML parse error: file %s, line %d, col %d - Unexpected end of file while looking for end tag.\n",
                         FileName.c_str(), LineNumber, ColumnNumber);
            return XML_E_PARSE_ERROR;
        }

        if (*ParsePosition != '<' && ParsePosition != erased_bracket) {
            Debug_Printf("XML parse error: file %s, line %d, col %d - The game parser doesn't allow character data to be mixed in with child xml, all char data (value) must be first!\n",
                         FileName.c_str(), LineNumber, ColumnNumber);
            if (!Advance_To('<')) return XML_E_UNEXPECTED_END;
            continue;
        }

        if (At_Comment_Opener()) {
            XMLResultType result = Parse_Comment();
            if (FAILED(result)) return result;
            continue;
        }

        Advance();   // the '<'
        if (ParsePosition < ParseEnd && *ParsePosition == '/') {
            Advance();
            const char* end_name = ParsePosition;
            char terminator = 0;
            if (!Read_Name(terminator)) return XML_E_PARSE_ERROR;
            if (terminator != '>') {
                if (!Skip_White_Space()) return XML_E_PARSE_ERROR;
                if (*ParsePosition != '>') {
                    Debug_Printf("XML parse error: file %s, line %d, col %d - Couldn't find a \">\" at the end of the end-element marker.\n",
                                 FileName.c_str(), LineNumber, ColumnNumber);
                    return XML_E_PARSE_ERROR;
                }
                Advance();
            }
            if (std::strcmp(node->Name, end_name) != 0) {
                Debug_Printf("XML parse error: file %s, line %d, col %d - The start tag (%s) doesn't match the end tag (%s)\n",
                             FileName.c_str(), LineNumber, ColumnNumber, node->Name, end_name);
                return XML_E_PARSE_ERROR;
            }
            return XML_OK;
        }

        XMLNodeClass* child = Create_Node(node, node->Children.Count());
        node->Children.Add(child);
        XMLResultType result = Parse_Element(child, depth + 1);
        if (FAILED(result)) return result;
    }
}

/*
** Attributes up to the '/' or '>' that ends the start tag. Values run from one
** double quote to the next and may hold any other byte; they are never trimmed.
*/
XMLResultType XMLDatabase::Parse_Attributes(XMLNodeClass* node)
{
    for (;;) {
        if (!Skip_White_Space()) return XML_E_UNEXPECTED_END;
        if (*ParsePosition == '/' || *ParsePosition == '>') return XML_OK;

        const char* name = ParsePosition;
        char terminator  = 0;
        if (!Read_Name(terminator)) return XML_E_UNEXPECTED_END;
        if (!Skip_White_Space()) return XML_E_UNEXPECTED_END;

        if (terminator != '=') {
            if (!Is_White_Space(terminator) || *ParsePosition != '=') {
                Debug_Printf("xml parse error: file %s, line %d, col %d - didn't find \"=\" after attribute name.\n",
                             FileName.c_str(), LineNumber, ColumnNumber);
                return XML_E_PARSE_ERROR;
            }
            Advance();
        }

        if (!Skip_White_Space()) return XML_E_UNEXPECTED_END;
        if (*ParsePosition != '"') {
            Debug_Printf("xml parse error: file %s, line %d, col %d - didn't find \" (quote mark) after attribute = \n",
                         FileName.c_str(), LineNumber, ColumnNumber);
            return XML_E_PARSE_ERROR;
        }
        Advance();
        const char* value = ParsePosition;
        if (Advance_To('"')) {
            *ParsePosition = 0;
            Advance();
        }
        node->Attributes.Add(XMLAttributeClass(name, value));
    }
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
** A comment, positioned at its "<!--". Two hyphens in a row end it and must be
** followed by '>'.
*/
XMLResultType XMLDatabase::Parse_Comment()
{
    for (int i = 0; i < 4; ++i) {
        if (!Advance()) return XML_E_UNEXPECTED_END;
    }
    while (Advance_To('-')) {
        Advance();
        if (ParsePosition < ParseEnd && *ParsePosition == '-') {
            Advance();
            if (ParsePosition >= ParseEnd) break;
            if (*ParsePosition != '>') {
                Debug_Printf("xml parse error: file %s, line %d, col %d - incomplete comment end marker or illegal characters \"--\" found in comment.\n",
                             FileName.c_str(), LineNumber, ColumnNumber);
                return XML_E_PARSE_ERROR;
            }
            Advance();
            return XML_OK;
        }
    }
    Debug_Printf("xml parse error: file %s, line %d, col %d - End of file found while scanning comment.\n",
                 FileName.c_str(), LineNumber, ColumnNumber);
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
** Scanner: one byte forward, keeping line and column. False at the end.
*/
bool XMLDatabase::Advance()
{
    if (ParsePosition >= ParseEnd) return false;
    if (*ParsePosition == '\n') {
        ++LineNumber;
        ColumnNumber = 0;
    } else {
        ++ColumnNumber;
    }
    ++ParsePosition;
    return true;
}

/*
** True at the end of the data; unless quiet, the end is logged as unexpected.
*/
bool XMLDatabase::At_End(bool quiet) const
{
    if (ParsePosition < ParseEnd) return false;
    if (!quiet) {
        Debug_Printf("xml parse error: file %s, line %d, col %d - unexpected end of file.\n",
                     FileName.c_str(), LineNumber, ColumnNumber);
    }
    return true;
}

/*
** Passes over tab, LF, CR and space; false (logged) when that reaches the end.
*/
bool XMLDatabase::Skip_White_Space()
{
    char* position = ParsePosition;
    while (position < ParseEnd && Is_White_Space(*position)) {
        if (*position == '\n') {
            ++LineNumber;
            ColumnNumber = 0;
        } else {
            ++ColumnNumber;
        }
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
bool XMLDatabase::Read_Name(char& terminator)
{
    char* position = ParsePosition;
    while (position < ParseEnd && !Is_Name_Terminator(*position)) ++position;
    ColumnNumber += static_cast<int32_t>(position - ParsePosition);
    ParsePosition = position;
    if (At_End(false)) return false;

    terminator = *ParsePosition;
    *ParsePosition = 0;
    if (terminator == '\n') {
        ++LineNumber;
        ColumnNumber = 0;
    }
    ++ParsePosition;
    return true;
}

/*
** Moves to the next `wanted` byte (not over it), counting the lines passed.
** False, standing at the end, when there is none.
*/
bool XMLDatabase::Advance_To(char wanted)
{
    // One pass that finds the byte and counts lines: the spans are mostly short
    // values and names, where a plain loop beats two library scans.
    char*       position   = ParsePosition;
    const char* line_start = nullptr;
    int32_t     lines      = 0;
    while (position < ParseEnd && *position != wanted) {
        if (*position == '\n') {
            ++lines;
            line_start = position + 1;
        }
        ++position;
    }
    if (line_start) {
        LineNumber  += lines;
        ColumnNumber = static_cast<int32_t>(position - line_start);
    } else {
        ColumnNumber += static_cast<int32_t>(position - ParsePosition);
    }
    ParsePosition = position;
    return position < ParseEnd;
}

/*
** The position holds "<!--". Reads stop at the terminating NUL, so never run past
** the data.
*/
bool XMLDatabase::At_Comment_Opener() const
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
