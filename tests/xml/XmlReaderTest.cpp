/*
 * Tests XML reading at two levels, the reader that feeds a handler and the parser beneath it,
 * along with the conversion of text to numbers. A recording handler turns callbacks into lines of
 * text, so a parse can be compared as a list of strings. The file fixture writes documents into a
 * temporary folder, runs them through a reader and releases the shared reader after each test.
 * Parser results such as error texts and refused nested calls are checked on the parser directly,
 * because the reader does not report them. The number tests repeat conversions under a locale with
 * a decimal comma.
 */
#include "CSaxParser.h"
#include "CXMLReader.h"
#include "TextValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The two literals are joined at compile time, so the macro has to be defined as a string literal.
const std::string FIXTURES = MURKHAVEN_FIXTURES "/xml/";

// Writes every event it sees as one line, and can throw or refuse at an element.
class CRecordingHandler : public IPYXSaxHandler {
public:
    ~CRecordingHandler() override {}

    HRESULT startDocument() override { return Record("startDocument"); }
    HRESULT endDocument() override { return Record("endDocument"); }
    HRESULT startElement(const char* name) override
    {
        // Both checks come before Record, so the element that throws or refuses leaves no event.
        // The tests rely on this when they expect "end A" to be the last entry.
        if (m_ThrowAt == name)
            throw std::runtime_error("handler failed at " + m_ThrowAt);
        if (m_RefuseAt == name)
            return E_FAIL;
        return Record(std::string("start ") + name);
    }
    HRESULT endElement(const char* name) override { return Record(std::string("end ") + name); }
    HRESULT characters(const char* text, int length) override
    {
        // Handlers may treat the text as a C string, so the character just past the given length
        // has to be the terminator.
        EXPECT_EQ(text[length], '\0');
        return Record("text " + std::string(text, static_cast<size_t>(length)));
    }
    HRESULT processingInstruction(const char* target, const char* data) override
    {
        return Record(std::string("pi ") + target + " " + data);
    }

    // Events pile up over successive parses with the same handler; nothing here clears them.
    std::vector<std::string> m_Events;
    std::string m_ThrowAt;
    std::string m_RefuseAt;

private:
    HRESULT Record(const std::string& event)
    {
        m_Events.push_back(event);
        return S_OK;
    }
};

// The texts among the events, without the blanks between elements.
std::vector<std::string> Texts(const std::vector<std::string>& events)
{
    std::vector<std::string> texts;
    for (const std::string& event : events) {
        // The rfind call at position 0 tests for the prefix, and the search from position 5 looks
        // at the text behind it. A blank "text \n  " is dropped and "text 1" yields "1". Only
        // spaces and newlines count as blank.
        if (event.rfind("text ", 0) == 0 && event.find_first_not_of(" \n", 5) != std::string::npos)
            texts.push_back(event.substr(5));
    }
    return texts;
}

class XmlFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // It has to be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/xml_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // The files go first because rmdir removes a folder only when it is empty.
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        rmdir(m_Folder.c_str());
        // Releasing the shared reader keeps a handler or state of one test from reaching the next.
        CXMLReader::ReleaseInstance();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_Folder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the content is
        // complete on disk before a reader opens the path.
        std::ofstream(path, std::ios::binary) << text;
        // Writing a name twice lists it twice. The second removal then merely fails, and its
        // result is ignored.
        m_Files.push_back(path);
        return path;
    }

    static std::vector<std::string> Parse(CXMLReader& reader, const std::string& path, CRecordingHandler& handler)
    {
        reader.LoadHandler(&handler);
        reader.ReadFile(path.c_str());
        // The handler usually lives on the test's stack, so it is detached before returning. An
        // exception from ReadFile skips this and the Reset, and passes to the caller.
        reader.LoadHandler(nullptr);
        reader.Reset();
        return handler.m_Events;
    }

    std::string m_Folder;
    std::vector<std::string> m_Files;
};

TEST_F(XmlFiles, DeliversEventsInDocumentOrderThroughCaselessPaths)
{
    CRecordingHandler handler;
    const std::vector<std::string> expected = {
        "startDocument", "start Root", "text \n  ", "start A", "text 1", "end A", "pi note x", "text \n  \n  ",
        "start B", "text two words", "end B", "text \n", "end Root", "endDocument"};
    // The path mixes backslashes and wrong letter case on purpose of the lookup, and being
    // relative it needs the working directory to contain the tests folder.
    EXPECT_EQ(Parse(*CXMLReader::GetInstance(), "tests\\FIXTURES/Xml/events.XML", handler), expected);
}

TEST_F(XmlFiles, AnElementsTextArrivesWholeInOneCall)
{
    // The text spans more than three buffers, so the parser has to collect the pieces before it
    // calls the handler.
    const std::string longText = std::string(3 * PYX::CSaxParser::CHUNK_SIZE + 17, 'x') + "\nend";
    // In the buffer-edge case the padding is 8 short of a buffer and "<R><V>" takes 6, so "12"
    // ends one buffer and "345.678 90" begins the next. A number delivered in two pieces would be
    // read wrongly.
    const struct {
        const char* name;
        std::string document;
        // This is the text after XML processing: CR LF becomes a single newline, &#65; becomes A,
        // and the Latin-1 byte E9 becomes the UTF-8 pair C3 A9.
        std::string text;
    } cases[] = {
        {"longer than the parser's buffer", "<R><V>" + longText + "</V></R>", longText},
        {"crossing a buffer edge",
         std::string(PYX::CSaxParser::CHUNK_SIZE - 8, ' ') + "<R><V>12345.678 90</V></R>", "12345.678 90"},
        {"entities, line breaks and CR LF", "<R><V>a &amp; b\r\nline &#65;&lt;\n</V></R>", "a & b\nline A<\n"},
        {"CDATA and a comment", "<R><V>1<![CDATA[<2>]]><!-- c -->3</V></R>", "1<2>3"},
        {"a declared encoding, given as UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><V>\xE9</V></R>",
         "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingHandler handler;
        CXMLReader reader;
        const std::vector<std::string> events = Parse(reader, Write("text.xml", c.document), handler);
        // Comparing with a list of one string also fails if the right text arrives in several
        // calls.
        EXPECT_EQ(Texts(events), std::vector<std::string>{c.text});
        EXPECT_EQ(events.back(), "endDocument");
    }
}

TEST_F(XmlFiles, ReadsOnceForEachLoadHandler)
{
    const std::string path = Write("once.xml", "<R/>");
    CRecordingHandler handler;
    CXMLReader reader;
    reader.ReadFile(path.c_str());
    EXPECT_TRUE(handler.m_Events.empty()) << "not ready before any LoadHandler";
    reader.LoadHandler(&handler);
    reader.ReadFile(path.c_str());
    reader.ReadFile(path.c_str());
    // One pass over "<R/>" gives four events: document start, element start, element end, document
    // end. Still having four after two reads shows that the second was ignored, and a new
    // LoadHandler brings the count to eight.
    EXPECT_EQ(handler.m_Events.size(), 4u);
    reader.LoadHandler(&handler);
    reader.ReadFile(path.c_str());
    EXPECT_EQ(handler.m_Events.size(), 8u);
    reader.Reset();
    reader.ReadFile(path.c_str());
    EXPECT_EQ(handler.m_Events.size(), 8u) << "Reset clears the handler";
}

TEST_F(XmlFiles, AMissingFileGivesNoEventsAndNoError)
{
    CRecordingHandler handler;
    EXPECT_NO_THROW(Parse(*CXMLReader::GetInstance(), m_Folder + "/missing.xml", handler));
    // Not even startDocument is sent, so a handler can tell a missing file from a broken one.
    EXPECT_TRUE(handler.m_Events.empty());
}

TEST_F(XmlFiles, AMalformedFileGetsNoEndDocument)
{
    CRecordingHandler handler;
    const std::vector<std::string> events = Parse(*CXMLReader::GetInstance(), FIXTURES + "Broken.xml", handler);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "startDocument");
    EXPECT_EQ(events.back(), "start B") << "the text cut off by the fault is not delivered";

    const char* truncated[] = {"", "<R><V>1</V>", "<R></X>", "<R>&undefined;</R>", "text only"};
    for (const char* document : truncated) {
        SCOPED_TRACE(document);
        CRecordingHandler other;
        const std::vector<std::string> got = Parse(*CXMLReader::GetInstance(), Write("bad.xml", document), other);
        // Calling back() needs a non-empty list, so this relies on startDocument arriving even for
        // a document that fails at once.
        EXPECT_NE(got.back(), "endDocument");
    }
}

TEST_F(XmlFiles, AHandlerExceptionLeavesReadFileAndTheReaderStillWorks)
{
    // Stop lies more than two buffers into the file with more than one still to come, so the
    // exception strikes in the middle of reading.
    const std::string path = Write("big.xml", "<R>" + std::string(2 * PYX::CSaxParser::CHUNK_SIZE, ' ') +
                                                  "<A>1</A><Stop/>" + std::string(PYX::CSaxParser::CHUNK_SIZE, ' ') +
                                                  "<B>2</B></R>");
    CXMLReader* reader = CXMLReader::GetInstance();
    CRecordingHandler thrower;
    thrower.m_ThrowAt = "Stop";
    // The reader is driven by hand here and gets no Reset after the exception. The Parse below
    // must succeed on the same reader as it was left.
    reader->LoadHandler(&thrower);
    EXPECT_THROW(reader->ReadFile(path.c_str()), std::runtime_error);
    EXPECT_EQ(thrower.m_Events.back(), "end A");

    CRecordingHandler handler;
    Parse(*reader, path, handler);
    EXPECT_EQ(Texts(handler.m_Events), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(handler.m_Events.back(), "endDocument");
}

TEST_F(XmlFiles, AFailingAnswerStopsTheParse)
{
    CRecordingHandler handler;
    handler.m_RefuseAt = "Stop";
    const std::vector<std::string> events =
        Parse(*CXMLReader::GetInstance(), Write("stop.xml", "<R><A>1</A><Stop/><B>2</B></R>"), handler);
    // After the refusal neither the later elements nor endDocument may arrive.
    EXPECT_EQ(events, (std::vector<std::string>{"startDocument", "start R", "start A", "text 1", "end A"}));
}

TEST_F(XmlFiles, ReleaseInstanceWithoutAReaderIsHarmless)
{
    CXMLReader::ReleaseInstance();
    CXMLReader::ReleaseInstance();
    CXMLReader* reader = CXMLReader::GetInstance();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader, CXMLReader::GetInstance());
    // This destroys the shared object, so the pointer must not be used afterwards; the next line
    // but one asks for a new reader.
    reader->ReleaseInstance();
    CRecordingHandler handler;
    EXPECT_EQ(Parse(*CXMLReader::GetInstance(), Write("r.xml", "<R/>"), handler).size(), 4u);
}

// The platform parser's own results, which the reader does not pass on.
class CStopAtNothing : public PYX::ISaxCallbacks {
public:
    bool OnStartElement(const char*) override
    {
        // Starts a second parse on the parser that is making this callback.
        if (m_pNested)
            m_bNestedOk = m_pNested->ParseBuffer("<x/>", 4, *this);
        m_pNested = nullptr;
        return true;
    }
    PYX::CSaxParser* m_pNested = nullptr;
    bool m_bNestedOk = true;
};

TEST(SaxParser, ReportsWhereADocumentIsBrokenAndRefusesANestedParse)
{
    PYX::CSaxParser parser;
    CStopAtNothing callbacks;
    EXPECT_FALSE(parser.ParseBuffer("<R>\n<A>\n</R>", 12, callbacks, "levels.xml"));
    // The end tag on the third line closes R while A is still open. The error begins with the name
    // passed in and the line number, here "levels.xml:3:".
    EXPECT_EQ(parser.GetError().rfind("levels.xml:3:", 0), 0u) << parser.GetError();
    EXPECT_FALSE(parser.ParseFile("no/such/file.xml", callbacks));
    EXPECT_NE(parser.GetError().find("no/such/file.xml"), std::string::npos);

    callbacks.m_pNested = &parser;
    EXPECT_TRUE(parser.ParseBuffer("<R/>", 4, callbacks));
    // The flag starts as true, so false proves that the nested call was made and refused. The
    // outer parse still succeeds, and its error text is empty despite the earlier failures.
    EXPECT_FALSE(callbacks.m_bNestedOk);
    EXPECT_TRUE(parser.GetError().empty());
}

TEST(TextValues, TakeTheFirstTokenAsAtoiAndAtofWould)
{
    EXPECT_EQ(PYX::FirstToken("  \n\t12 34"), "12");
    EXPECT_EQ(PYX::FirstToken(" \t\n"), "");
    EXPECT_EQ(PYX::FirstToken("word"), "word");
    // The integer stops at the first character that does not fit, so "1.5e2" gives 1 but 150.0 as
    // a real. Values beyond the int range are clamped to INT_MAX or INT_MIN.
    const struct {
        const char* text;
        int integer;
        double real;
    } cases[] = {
        {"12", 12, 12.0},       {"-7x", -7, -7.0},     {"+2.25", 2, 2.25},      {"1.5e2", 1, 150.0},
        {"abc", 0, 0.0},        {"", 0, 0.0},          {".5", 0, 0.5},          {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PYX::ParseInt(c.text), c.integer);
        EXPECT_EQ(PYX::ParseDouble(c.text), c.real);
        EXPECT_EQ(PYX::ParseFloat(c.text), static_cast<float>(c.real));
    }
}

// A locale whose decimal separator is a comma: the system's German one, or one
// built for the test when it is not installed.
bool UseCommaLocale(const std::string& folder)
{
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    std::ofstream(folder + "/comma.src") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                            "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command =
        "localedef -c -i '" + folder + "/comma.src' -f UTF-8 '" + folder + "/comma' >/dev/null 2>&1";
    // This catches only a failure to launch the command. If localedef itself fails, the setlocale
    // call at the end returns null instead.
    if (std::system(command.c_str()) == -1)
        return false;
    // LOCPATH makes the C library look for the compiled locale in the test's folder.
    setenv("LOCPATH", folder.c_str(), 1);
    return setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST_F(XmlFiles, NumbersIgnoreTheProcessLocale)
{
    // Copied into a string because later setlocale calls may overwrite the returned buffer.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    if (!UseCommaLocale(m_Folder))
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    // Without this proof the checks below could pass simply because the comma locale was not
    // active.
    ASSERT_EQ(atof("1,5"), 1.5) << "the locale is in effect for the C runtime";
    EXPECT_EQ(PYX::ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(PYX::ParseDouble("-0.25 1,5"), -0.25);
    // The comma ends the number even though the locale would accept it as the decimal separator.
    EXPECT_EQ(PYX::ParseFloat("1,5"), 1.0f);
    setlocale(LC_NUMERIC, previous.c_str());
    // The locale files are not in m_Files, so they are removed here; otherwise rmdir in TearDown
    // would find the folder occupied.
    std::filesystem::remove_all(m_Folder + "/comma");
    std::remove((m_Folder + "/comma.src").c_str());
}

}  // namespace
