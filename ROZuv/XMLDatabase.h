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

    // The heap of the node vectors: their storage is carved from the memory of the
    // document being parsed on the calling thread and goes when that document does, so
    // a file of a hundred thousand elements costs no allocation per element. Freeing
    // gives nothing back on its own. Nodes are only made and filled while their
    // document is parsed.
    class DocumentHeapClass
    {
    public:
        static void* Allocate(size_t bytes);
        static void* Reallocate(void* block, size_t old_bytes, size_t new_bytes);
        static void  Free(void* block, size_t bytes);
    };

    // One element. A node owns its children (destroying it destroys them); its memory,
    // its vectors' storage and its texts belong to the document, which makes every
    // node and releases them all at once.
    class XMLNodeClass
    {
    public:
        ~XMLNodeClass();   // destroys the children first, in order; frees no memory

        XMLNodeClass(const XMLNodeClass&)            = delete;
        XMLNodeClass& operator=(const XMLNodeClass&) = delete;

        XMLNodeClass*                                            Parent;      // null for the root
        int32_t                                                  Index;       // position among the parent's children
        const char*                                              Name;        // the element's name
        const char*                                              Value;       // character data; null for "<x/>"
        DynamicVectorClass<XMLAttributeClass, DocumentHeapClass> Attributes;  // document order
        DynamicVectorClass<XMLNodeClass*, DocumentHeapClass>     Children;    // document order, owned

    private:
        friend class XMLDatabase;
        XMLNodeClass(XMLNodeClass* parent, int32_t index);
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
    // The memory of the nodes and of their vectors: handed out one piece after another
    // from blocks that grow with the document and are all released together.
    class DocumentMemoryClass
    {
    public:
        void   Start(size_t file_size);   // sizes the first block for a file of this size
        void*  Carve(size_t bytes);       // pointer-aligned, uninitialised
        void   Release_All();

    private:
        void   Add_Block(size_t bytes);   // a new last block with room for `bytes`

        std::vector<std::unique_ptr<std::max_align_t[]>> Blocks;
        char*   Cursor         = nullptr;   // next free byte of the last block
        char*   BlockEnd       = nullptr;
        size_t  NextBlockBytes = 0;
    };

    // The scanner over FileData, kept in local variables while a document is parsed
    // (defined with the parser).
    class ScannerClass;

    // An element whose start tag has been read and whose end tag has not.
    struct OpenElementStruct
    {
        XMLNodeClass*  Node;
        size_t         NameLength;      // bytes of its name up to the terminator
        size_t         FirstChild;      // where its children begin on ChildStack
        const char*    ErasedBracket;   // where the value's NUL stands over the '<' that ended it; or null
    };

    void           Discard_Document();
    XMLNodeClass*  Create_Node(XMLNodeClass* parent, int32_t index);
    XMLResultType  Parse_Loaded_Data();
    XMLResultType  Parse_Document(ScannerClass& scanner);
    XMLResultType  Parse_Element_Tree(ScannerClass& outer, XMLNodeClass* root);
    XMLResultType  Parse_Start_Tag(ScannerClass& scanner, XMLNodeClass* node, bool& closed);
    XMLResultType  Parse_End_Tag(ScannerClass& scanner, const OpenElementStruct& open);
    XMLResultType  Parse_Attributes(ScannerClass& scanner, XMLNodeClass* node);
    XMLResultType  Parse_Value(ScannerClass& scanner, XMLNodeClass* node, bool& open_bracket_erased);
    void           Report_Summary(const char* text) const;

    // Children and attributes are gathered here while an element is parsed and then
    // copied into the node's vectors in one exactly sized piece each.
    void           Store_Children(XMLNodeClass* node, size_t first);
    void           Store_Attributes(XMLNodeClass* node);

    XMLNodeClass*            CurrentNode;     // the cursor; null when there is none
    XMLNodeClass*            RootNode;        // owned; null when no document is loaded
    std::string              FileName;        // used in messages
    std::unique_ptr<char[]>  FileData;        // contents plus one terminating NUL (and zero padding)
    char*                    ParsePosition;   // next unread byte
    char*                    ParseEnd;        // the terminating NUL just past the last byte
    int32_t                  LineNumber;      // 1 for the first line
    int32_t                  ColumnNumber;    // 0 at the start of a line; brought up to date for messages
    bool                     TrimValues;      // cut white space around element values
    DocumentMemoryClass      NodeMemory;      // every node and its vectors' storage
    std::vector<OpenElementStruct>   OpenElements;     // the elements being parsed, outermost first:
    size_t                           OpenCount = 0;    // the first OpenCount entries
    std::vector<XMLNodeClass*>       ChildStack;       // children of the elements being parsed
    std::vector<XMLAttributeClass>   AttributeList;    // attributes of the current start tag
};
