#pragma once
// The engine's own XML reader.
//
// A document is read whole into one byte buffer and parsed in place: element names,
// values and attribute texts are slices of that buffer, terminated by NULs written
// over the bytes that followed them. Nothing is copied while parsing; the node tree
// only points into the buffer, so the tree and the buffer live and die together.
//
// The accepted language is a deliberately small subset of XML: one "<?...?>" header,
// comments, elements, double-quoted attributes and character data that comes before
// an element's children. Entities are not decoded and the encoding is not examined.
// Parsing stops at the first error, which is logged with file name, line and column,
// and Parse_File adds one summary report (log line and message box).
//
// After a successful parse the cursor stands on the root element's first child;
// callers walk the tree with Enter_First_Child / Next_Sibling / Return_To_Parent.
// One document is used by one thread at a time.

#include "ROZuv/DynamicVector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// HRESULT-style results: severity bit set, facility 0x064.
using XMLResultType = int32_t;
constexpr XMLResultType XML_OK                  = 0;
constexpr XMLResultType XML_E_NO_DOCUMENT       = static_cast<XMLResultType>(0x80640001u);
constexpr XMLResultType XML_E_NO_CURRENT_NODE   = static_cast<XMLResultType>(0x80640002u);
constexpr XMLResultType XML_E_PARSE_ERROR       = static_cast<XMLResultType>(0x80640003u);
constexpr XMLResultType XML_E_NO_CHILDREN       = static_cast<XMLResultType>(0x80640006u);
constexpr XMLResultType XML_E_UNEXPECTED_END    = static_cast<XMLResultType>(0x80640008u);

#ifndef SUCCEEDED
#define SUCCEEDED(result) (static_cast<int32_t>(result) >= 0)
#endif
#ifndef FAILED
#define FAILED(result) (static_cast<int32_t>(result) < 0)
#endif

class XMLDatabase
{
public:
    // One attribute: both texts point into the document's buffer.
    class XMLAttributeClass
    {
    public:
        XMLAttributeClass() = default;
        XMLAttributeClass(const char* name, const char* value) : Name(name), Value(value) {}

        const char* Name  = nullptr;
        const char* Value = nullptr;
    };

    // One element. A node owns its children (destroying it destroys them); its memory
    // and its texts belong to the document, which makes and releases every node.
    class XMLNodeClass
    {
    public:
        XMLNodeClass(XMLNodeClass* parent, int32_t index);
        ~XMLNodeClass();   // destroys the children first, in order; frees no memory

        XMLNodeClass(const XMLNodeClass&)            = delete;
        XMLNodeClass& operator=(const XMLNodeClass&) = delete;

        XMLNodeClass*                          Parent;      // null for the root
        int32_t                                Index;       // position among the parent's children
        const char*                            Name;        // the element's name
        const char*                            Value;       // character data; null for "<x/>"
        DynamicVectorClass<XMLAttributeClass>  Attributes;  // document order
        DynamicVectorClass<XMLNodeClass*>      Children;    // document order, owned
    };

    XMLDatabase();
    ~XMLDatabase();

    XMLDatabase(const XMLDatabase&)            = delete;
    XMLDatabase& operator=(const XMLDatabase&) = delete;

    // Loading. Both discard the previous document first; on failure a partial tree
    // may stay loaded (with no current node) until the next parse.
    XMLResultType  Parse_File(const std::string& file_name, bool trim_values);
    // Parses a copy of `size` bytes under `name` (used in messages), exactly as if
    // they had been read from a file of that name.
    XMLResultType  Parse_Memory(const std::string& name, const void* data, uint32_t size, bool trim_values);

    // Cursor. Every operation answers XML_E_NO_DOCUMENT without a document and
    // XML_E_NO_CURRENT_NODE without a current node, tested in that order.
    XMLResultType  Get_Key(std::string* key) const;
    XMLResultType  Get_Value(std::string* value) const;      // empty for "<x/>"
    bool           Get_Attribute(const char* name, std::string& value) const;   // first exact match
    bool           Has_Children() const;
    XMLResultType  Enter_First_Child();    // XML_E_NO_CHILDREN on a leaf; cursor stays
    XMLResultType  Next_Sibling();         // XML_E_NO_CURRENT_NODE after the last; cursor stays
    XMLResultType  Return_To_Parent();     // from the root: no current node afterwards

    // Direct access to the tree for callers that walk it themselves.
    const XMLNodeClass*  Get_Root_Node() const     { return RootNode; }
    const XMLNodeClass*  Get_Current_Node() const  { return CurrentNode; }

private:
    void           Discard_Document();
    XMLNodeClass*  Create_Node(XMLNodeClass* parent, int32_t index);
    XMLResultType  Parse_Loaded_Data();
    XMLResultType  Parse_Header();
    XMLResultType  Parse_Before_Root();
    XMLResultType  Parse_After_Root();
    XMLResultType  Parse_Element(XMLNodeClass* node, int depth);
    XMLResultType  Parse_Children(XMLNodeClass* node, size_t name_length, bool open_bracket_erased, int depth);
    XMLResultType  Parse_Attributes(XMLNodeClass* node);
    XMLResultType  Parse_Value(XMLNodeClass* node, bool& open_bracket_erased);
    XMLResultType  Parse_Comment();
    void           Report_Summary(const char* text) const;
    void           Report_Parse_Error(const char* opening, const char* message);

    // Scanner primitives.
    bool           Advance();
    bool           At_End(bool quiet);
    bool           Skip_White_Space();
    bool           Read_Name(char& terminator);
    bool           Read_End_Name(const char* start_name, size_t length, char& terminator, bool& same_name);
    bool           Advance_To(char wanted);
    bool           At_Comment_Opener() const;
    void           Start_Line(const char* line_start);
    void           Update_Column();

    // Children and attributes are gathered here while an element is parsed and then
    // copied into the node's vectors in one exactly sized piece each.
    void           Store_Children(XMLNodeClass* node, size_t first);
    void           Store_Attributes(XMLNodeClass* node);

    XMLNodeClass*            CurrentNode;     // the cursor; null when there is none
    XMLNodeClass*            RootNode;        // owned; null when no document is loaded
    std::string              FileName;        // used in messages
    std::unique_ptr<char[]>  FileData;        // contents plus one terminating NUL
    char*                    ParsePosition;   // next unread byte
    char*                    ParseEnd;        // the terminating NUL just past the last byte
    int32_t                  LineNumber;      // 1 for the first line
    int32_t                  ColumnNumber;    // 0 at the start of a line; brought up to date for messages
    bool                     TrimValues;      // cut white space around element values
    // The column is not counted byte by byte: it is the distance from the start of the
    // line less the name terminators passed on that line, which are stepped over
    // without counting.
    const char*              LineStart;       // first byte of the current line
    int32_t                  SkippedColumns;  // name terminators passed on the current line
    std::vector<std::unique_ptr<std::max_align_t[]>> NodeBlocks;   // memory of every node
    size_t                   NodeBlockUsed;   // bytes handed out of the last block
    std::vector<XMLNodeClass*>       ChildStack;       // children of the elements being parsed
    std::vector<XMLAttributeClass>   AttributeList;    // attributes of the current start tag
};
