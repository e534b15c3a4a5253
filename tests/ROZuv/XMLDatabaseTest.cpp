// The XML reader: accepted subset, cursor walk, and the first error's code and
// message with its line and column.
#include "ROZuv/XMLDatabase.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Parses `text` and returns the log written meanwhile.
std::string Parse_Logged(XMLDatabase& db, const std::string& text, XMLResultType& result, bool trim = true)
{
    RecordingLog log;
    result = db.Parse_Memory("test.xml", text.data(), static_cast<uint32_t>(text.size()), trim);
    return log.Plain_Text();
}

XMLResultType Parse(XMLDatabase& db, const std::string& text, bool trim = true)
{
    XMLResultType result;
    Parse_Logged(db, text, result, trim);
    return result;
}

std::string Key(const XMLDatabase& db)
{
    std::string key;
    EXPECT_EQ(db.Get_Key(&key), XML_OK);
    return key;
}

std::string Value(const XMLDatabase& db)
{
    std::string value;
    EXPECT_EQ(db.Get_Value(&value), XML_OK);
    return value;
}

} // namespace

TEST(XMLDatabase, WalksTreeWithCursor)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<!-- leading comment -->stray\n"
        "<Root>\n"
        "  <Unit Name=\"Alpha\" Side = \"Rebel\" Name=\"Second\">\n"
        "     unit value  \n"
        "    <Speed>1.5</Speed>\n"
        "    <Empty/>\n"
        "  </Unit>\n"
        "  <Other Flag=\"a > b\nc\" />\n"
        "</Root>\n"
        "<!-- trailing --> text\n";
    XMLDatabase db;
    ASSERT_EQ(Parse(db, text), XML_OK);

    EXPECT_EQ(Key(db), "Unit");
    EXPECT_EQ(Value(db), "unit value");
    std::string attribute;
    EXPECT_TRUE(db.Get_Attribute("Name", attribute));
    EXPECT_EQ(attribute, "Alpha") << "the first of two equal names wins";
    EXPECT_TRUE(db.Get_Attribute("Side", attribute));
    EXPECT_EQ(attribute, "Rebel");
    EXPECT_FALSE(db.Get_Attribute("side", attribute)) << "attribute names are case-sensitive";
    EXPECT_TRUE(db.Has_Children());

    ASSERT_EQ(db.Enter_First_Child(), XML_OK);
    EXPECT_EQ(Key(db), "Speed");
    EXPECT_EQ(Value(db), "1.5");
    EXPECT_FALSE(db.Has_Children());
    EXPECT_EQ(db.Enter_First_Child(), XML_E_NO_CHILDREN);
    EXPECT_EQ(Key(db), "Speed") << "cursor stays on a leaf";

    ASSERT_EQ(db.Next_Sibling(), XML_OK);
    EXPECT_EQ(Key(db), "Empty");
    EXPECT_EQ(db.Get_Root_Node()->Children[0]->Children[1]->Value, nullptr) << "empty-element tag has no value";
    EXPECT_EQ(Value(db), "");
    EXPECT_EQ(db.Next_Sibling(), XML_E_NO_CURRENT_NODE);
    EXPECT_EQ(Key(db), "Empty") << "cursor stays after the last sibling";

    ASSERT_EQ(db.Return_To_Parent(), XML_OK);
    ASSERT_EQ(db.Next_Sibling(), XML_OK);
    EXPECT_EQ(Key(db), "Other");
    EXPECT_TRUE(db.Get_Attribute("Flag", attribute));
    EXPECT_EQ(attribute, "a > b\nc") << "attribute values keep '>' and line breaks";

    ASSERT_EQ(db.Return_To_Parent(), XML_OK);
    EXPECT_EQ(Key(db), "Root");
    EXPECT_EQ(db.Next_Sibling(), XML_E_NO_CURRENT_NODE) << "the root has no siblings";
    ASSERT_EQ(db.Return_To_Parent(), XML_OK);

    std::string out;
    EXPECT_EQ(db.Get_Key(&out), XML_E_NO_CURRENT_NODE);
    EXPECT_EQ(db.Get_Value(&out), XML_E_NO_CURRENT_NODE);
    EXPECT_EQ(db.Enter_First_Child(), XML_E_NO_CURRENT_NODE);
    EXPECT_EQ(db.Next_Sibling(), XML_E_NO_CURRENT_NODE);
    EXPECT_EQ(db.Return_To_Parent(), XML_E_NO_CURRENT_NODE);
    EXPECT_FALSE(db.Has_Children());
    EXPECT_FALSE(db.Get_Attribute("Name", out));
}

TEST(XMLDatabase, WithoutDocumentEveryCursorOperationFails)
{
    XMLDatabase db;
    std::string out;
    EXPECT_EQ(db.Get_Key(&out), XML_E_NO_DOCUMENT);
    EXPECT_EQ(db.Get_Value(&out), XML_E_NO_DOCUMENT);
    EXPECT_EQ(db.Enter_First_Child(), XML_E_NO_DOCUMENT);
    EXPECT_EQ(db.Next_Sibling(), XML_E_NO_DOCUMENT);
    EXPECT_EQ(db.Return_To_Parent(), XML_E_NO_DOCUMENT);
    EXPECT_FALSE(db.Has_Children());
    EXPECT_FALSE(db.Get_Attribute("x", out));
}

// Accepted inputs and the value that the first child of the root reads back.
TEST(XMLDatabase, AcceptedSubsetValues)
{
    struct Case {
        const char* what;
        const char* text;
        bool        trim;
        const char* value;
    };
    const Case cases[] = {
        {"entities are not decoded", "<?xml?><r><a>a&amp;b</a></r>", true, "a&amp;b"},
        {"a comment inside a value is cut out", "<?xml?><r><a>12<!-- note -->34</a></r>", true, "1234"},
        {"several comments and an empty one", "<?xml?><r><a> 1<!---->2<!-- x -->3 </a></r>", true, "123"},
        {"trim off keeps surrounding white space", "<?xml?><r><a>\n  v  \n</a></r>", false, "\n  v  \n"},
        {"white space only becomes empty", "<?xml?><r><a>  \r\n\t </a></r>", true, ""},
        {"comment right before the root", "<?xml?><!-- c --><r><a>x</a></r>", true, "x"},
        {"comments between children", "<?xml?><r><!----><a>x</a><!-- y --></r>", true, "x"},
        {"blanks around '=' and a '>' in a value", "<?xml?><r><a k = \"v>\">x</a></r>", true, "x"},
        {"header without question-mark end", "<?xml version=\"1.0\"><r><a>y</a></r>", true, "y"},
        {"end tag with blanks before '>'", "<?xml?><r><a>z</a  ></r >", true, "z"},
    };
    for (const Case& c : cases) {
        XMLDatabase db;
        ASSERT_EQ(Parse(db, c.text, c.trim), XML_OK) << c.what;
        EXPECT_EQ(Value(db), c.value) << c.what;
    }
}

TEST(XMLDatabase, TrimOffKeepsTextBeforeFirstChild)
{
    XMLDatabase db;
    ASSERT_EQ(Parse(db, "<?xml?>\n<r>\n  <a>\n    <b>1</b>\n  </a>\n</r>", false), XML_OK);
    EXPECT_EQ(Value(db), "\n    ");
    ASSERT_EQ(db.Return_To_Parent(), XML_OK);
    EXPECT_EQ(Value(db), "\n  ");
}

TEST(XMLDatabase, MixedContentIsDroppedWithMessage)
{
    XMLDatabase db;
    XMLResultType result;
    std::string log = Parse_Logged(db, "<?xml?>\n<r>\n<a>1</a> after <b>2</b>tail\n</r>", result);
    ASSERT_EQ(result, XML_OK);
    EXPECT_NE(log.find("XML parse error: file test.xml, line 3, col 7 - The game parser doesn't allow character data to be mixed in with child xml, all char data (value) must be first!\n"),
              std::string::npos) << log;
    EXPECT_EQ(Value(db), "1");
    ASSERT_EQ(db.Next_Sibling(), XML_OK);
    EXPECT_EQ(Value(db), "2");
    ASSERT_EQ(db.Return_To_Parent(), XML_OK);
    EXPECT_EQ(Value(db), "");
}

// Refused inputs: the result code, the message of the first error (with its line
// and column where the scanner knows them) and the summary report.
TEST(XMLDatabase, RefusedInputsReportFirstError)
{
    struct Case {
        const char*   what;
        const char*   text;
        XMLResultType result;
        const char*   message;
        const char*   summary;
    };
    const Case cases[] = {
        {"no header", "<r><a/></r>", XML_E_PARSE_ERROR,
         "xml parse error: file test.xml does not appear to be an xml file, it's missing the standard xml header.\n",
         "error reading xml header."},
        {"no '<' at all", "plain text", XML_E_PARSE_ERROR, "missing the standard xml header", "error reading xml header."},
        {"unterminated header", "<?xml version", XML_E_UNEXPECTED_END, "unexpected end of file", "error reading xml header."},
        {"root without children", "<?xml?>\n<r>text</r>\n", XML_E_PARSE_ERROR, nullptr,
         "file only has a root node with no other content."},
        {"second root", "<?xml?><r><a/></r>\n<s/>", XML_E_PARSE_ERROR, nullptr, "file has multiple root nodes. Aborting!"},
        {"broken comment after root", "<?xml?><r><a/></r><!-- a -- b -->", XML_E_PARSE_ERROR,
         "incomplete comment end marker", "syntax error reading comment\n"},
        {"broken comment before root", "<?xml?>\n<!-- a -- b -->\n<r><a/></r>", XML_E_PARSE_ERROR,
         "xml parse error: file test.xml, line 2, col 9 - incomplete comment end marker or illegal characters \"--\" found in comment.\n",
         "syntax error reading comment."},
        {"unterminated comment", "<?xml?><r><a/><!-- open", XML_E_UNEXPECTED_END,
         "End of file found while scanning comment.", "file has syntax errors, see log file"},
        {"single-quoted attribute", "<?xml?>\n<r>\n <a k='v'/></r>", XML_E_PARSE_ERROR,
         "xml parse error: file test.xml, line 3, col 4 - didn't find \" (quote mark) after attribute = \n",
         "file has syntax errors, see log file"},
        {"attribute without '='", "<?xml?><r><a k \"v\"/></r>", XML_E_PARSE_ERROR,
         "didn't find \"=\" after attribute name.\n", "file has syntax errors, see log file"},
        {"end tag of other case", "<?xml?>\n<r>\n  <a></A>\n</r>", XML_E_PARSE_ERROR,
         "XML parse error: file test.xml, line 3, col 7 - The start tag (a) doesn't match the end tag (A)\n",
         "file has syntax errors, see log file"},
        {"bytes between '/' and '>'", "<?xml?><r><a/ ></r>", XML_E_PARSE_ERROR,
         "Illegal character \"/\" found in element entry", "file has syntax errors, see log file"},
        {"end tag without '>'", "<?xml?><r><a></a b></r>", XML_E_PARSE_ERROR,
         "Couldn't find a \">\" at the end of the end-element marker.", "file has syntax errors, see log file"},
        {"data ends inside a value", "<?xml?><r><a>text", XML_E_UNEXPECTED_END, "unexpected end of file",
         "file has syntax errors, see log file"},
        {"data ends before an end tag", "<?xml?><r><a>1</a>\n", XML_E_PARSE_ERROR,
         "Unexpected end of file while looking for end tag.", "file has syntax errors, see log file"},
        {"data ends inside an attribute", "<?xml?><r><a k=\"v", XML_E_UNEXPECTED_END, "unexpected end of file",
         "file has syntax errors, see log file"},
        {"data ends inside a start tag", "<?xml?><r><a", XML_E_UNEXPECTED_END, "unexpected end of file",
         "file has syntax errors, see log file"},
        {"no root at all", "<?xml?><!-- only -->", XML_E_UNEXPECTED_END, "unexpected end of file",
         "file has syntax errors, see log file"},
        // Line feeds that parsing overwrites or moves still count as lines.
        {"after a trimmed value's last line feed", "<?xml?>\n<r>\n<a>x\n</a><b>y\n</B>\n</r>", XML_E_PARSE_ERROR,
         "XML parse error: file test.xml, line 5, col 3 - The start tag (b) doesn't match the end tag (B)\n",
         "file has syntax errors, see log file"},
        {"after a comment cut out of a value", "<?xml?>\n<r>\n<a>1<!-- x\ny -->2\n</a><b>\n</c>\n</r>", XML_E_PARSE_ERROR,
         "XML parse error: file test.xml, line 6, col 3 - The start tag (b) doesn't match the end tag (c)\n",
         "file has syntax errors, see log file"},
        {"after a name ended by a line feed", "<?xml?>\n<r>\n<a\n k='v'/></r>", XML_E_PARSE_ERROR,
         "xml parse error: file test.xml, line 4, col 2 - didn't find \" (quote mark) after attribute = \n",
         "file has syntax errors, see log file"},
    };
    for (const Case& c : cases) {
        XMLDatabase db;
        XMLResultType result;
        ScriptedMessageBox boxes;
        std::string log = Parse_Logged(db, c.text, result);
        EXPECT_EQ(result, c.result) << c.what << "\n" << log;
        ASSERT_EQ(boxes.Shown_Count(), 1) << c.what;
        EXPECT_EQ(boxes.Shown()[0].Title, "Expect Strange Bugs...") << c.what;
        EXPECT_NE(boxes.Shown()[0].Text.find(c.summary), std::string::npos) << c.what;
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << c.what << "\n" << log;
        }
        EXPECT_NE(log.find(std::string("xml parse error - File test.xml: ") + c.summary), std::string::npos)
            << c.what << "\n" << log;
        std::string out;
        EXPECT_NE(db.Get_Key(&out), XML_OK) << c.what << ": no current node after a failure";
    }
}

// Names, values and attribute texts longer than the scanner's steps, line breaks
// inside values, attributes and comments, and a NUL inside the data: the tree reads
// back whole, and an error far into the document still names its line and column
// (the column counts every byte of the line but the name terminators).
TEST(XMLDatabase, LargeDocumentKeepsTextsAndErrorPosition)
{
    std::string body;
    for (int i = 0; i < 2000; ++i) {
        body += "\t<An_Element_Name_Longer_Than_Sixteen Attribute_Name_Also_Long=\"first line\nsecond line of " +
                std::to_string(i) + "\">\r\n";
        body += "\t\t<!-- a comment\n over two lines -->\r\n";
        body += "\t\t<Value_Holder>a value that runs well past sixteen bytes " + std::to_string(i) +
                "</Value_Holder>\r\n";
        body += "\t\t<Split>one\ntwo<!-- cut -->three</Split>\r\n";
        body += "\t</An_Element_Name_Longer_Than_Sixteen>\r\n";
    }
    body += std::string("\t<Holder>before", 15) + '\0' + "after</Holder>\r\n";
    const std::string head = "<?xml version=\"1.0\"?>\r\n<Root>\r\n";

    {
        XMLDatabase db;
        ASSERT_EQ(Parse(db, head + body + "</Root>\r\n"), XML_OK);
        for (int i = 0; i < 1999; ++i) ASSERT_EQ(db.Next_Sibling(), XML_OK);
        EXPECT_EQ(Key(db), "An_Element_Name_Longer_Than_Sixteen");
        std::string attribute;
        EXPECT_TRUE(db.Get_Attribute("Attribute_Name_Also_Long", attribute));
        EXPECT_EQ(attribute, "first line\nsecond line of 1999");
        ASSERT_EQ(db.Enter_First_Child(), XML_OK);
        EXPECT_EQ(Value(db), "a value that runs well past sixteen bytes 1999");
        ASSERT_EQ(db.Next_Sibling(), XML_OK);
        EXPECT_EQ(Value(db), "one\ntwothree");
        ASSERT_EQ(db.Return_To_Parent(), XML_OK);
        ASSERT_EQ(db.Next_Sibling(), XML_OK);
        EXPECT_EQ(Key(db), "Holder");
        EXPECT_EQ(Value(db), "before") << "the value is read up to the NUL";
    }

    const std::string bad_line = "\t<Name_Longer_Than_Sixteen_Bytes>value text longer than sixteen</Name_Longer_Than_Sixteen_Bytez>";
    const std::string text     = head + body + bad_line + "\r\n</Root>\r\n";
    const int line   = 1 + static_cast<int>(std::count(text.begin(), text.begin() + (head + body).size(), '\n'));
    const int column = static_cast<int>(bad_line.size()) - 2;   // both names end at an uncounted '>'
    XMLDatabase db;
    XMLResultType result;
    std::string log = Parse_Logged(db, text, result);
    EXPECT_EQ(result, XML_E_PARSE_ERROR);
    const std::string expected = "XML parse error: file test.xml, line " + std::to_string(line) + ", col " +
                                 std::to_string(column) +
                                 " - The start tag (Name_Longer_Than_Sixteen_Bytes) doesn't match the end tag "
                                 "(Name_Longer_Than_Sixteen_Bytez)\n";
    EXPECT_NE(log.find(expected), std::string::npos) << expected << log.substr(0, 2000);
}

TEST(XMLDatabase, DeepNestingIsRefusedNotOverflowed)
{
    std::string text = "<?xml?>";
    for (int i = 0; i < 100000; ++i) text += "<a>";
    XMLDatabase db;
    XMLResultType result;
    std::string log = Parse_Logged(db, text, result);
    EXPECT_EQ(result, XML_E_PARSE_ERROR);
    EXPECT_NE(log.find("nested more than"), std::string::npos);
}

TEST(XMLDatabase, ParseFileReadsDiskAndReportsMissingFile)
{
    auto folder = std::filesystem::temp_directory_path() / ("xmltest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = folder / "Units.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\r\n<Units>\r\n\t<Unit>A</Unit>\r\n</Units>\r\n";
    }

    XMLDatabase db;
    ASSERT_EQ(db.Parse_File(path.string(), true), XML_OK);
    EXPECT_EQ(Key(db), "Unit");
    EXPECT_EQ(Value(db), "A");

    // A failed open discards the previous document and logs only the call line.
    std::string missing = (folder / "Missing.xml").string();
    std::string log;
    {
        RecordingLog recorder;
        EXPECT_EQ(db.Parse_File(missing, true), XML_E_PARSE_ERROR);
        log = recorder.Plain_Text();
    }
    EXPECT_NE(log.find("xmlParseFile(" + missing + ");\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("xml parse error"), std::string::npos) << log;
    std::string out;
    EXPECT_EQ(db.Get_Key(&out), XML_E_NO_DOCUMENT);

    std::filesystem::remove_all(folder);
}
