// Every shipped template, rendered over tracks with awkward tag values,
// gives a page that an HTML parser reads without an error, with the rows,
// title and text where they belong.

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <functional>

#include "report/engine/page_text.h"
#include "report/engine/templates.h"
#include "report/report_test_support.h"

namespace {

using Frames = std::vector<std::pair<std::string, std::string>>;

// A parsed page with the parser's complaints. Unknown tags are not
// complaints: the parser predates the HTML5 elements (main, header, ...).
struct TParsedPage {
  // The document is owned by this struct and freed when the struct is destroyed. CollectError
  // fills errors while the page is parsed.
  htmlDocPtr doc = nullptr;
  std::vector<std::string> errors;
  ~TParsedPage() {
    if (doc != nullptr) xmlFreeDoc(doc);
  }
};

// The context is the vector handed to libxml2 during Parse. Each message keeps the parser's line
// number, so a complaint can be found in the page.
void CollectError(void* context, xmlErrorPtr error) {
  if (error == nullptr || error->code == XML_HTML_UNKNOWN_TAG) return;
  auto* errors = static_cast<std::vector<std::string>*>(context);
  errors->push_back("line " + std::to_string(error->line) + ": " + (error->message ? error->message : "?"));
}

void Parse(const std::string& page, const std::string& charset, TParsedPage& parsed) {
  htmlParserCtxtPtr context = htmlNewParserCtxt();
  ASSERT_NE(context, nullptr);
  // The structured error handler is global to libxml2. It is reset right after the read, so no
  // later parse writes into a vector that may no longer exist.
  xmlSetStructuredErrorFunc(&parsed.errors, CollectError);
  // The page is decoded with the charset it was written in, and an empty charset falls back to
  // UTF-8. HTML_PARSE_NONET keeps the parser off the network.
  parsed.doc = htmlCtxtReadMemory(context, page.data(), static_cast<int>(page.size()), "report.htm",
                                  charset.empty() ? "UTF-8" : charset.c_str(), HTML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  htmlFreeParserCtxt(context);
  ASSERT_NE(parsed.doc, nullptr);
}

// Visits a node before its children and then moves to its next sibling, so each node under the
// start is seen once, in document order.
void Walk(xmlNodePtr node, const std::function<void(xmlNodePtr)>& visit) {
  for (; node != nullptr; node = node->next) {
    visit(node);
    Walk(node->children, visit);
  }
}

int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  // The search resumes one character past each hit, so overlapping matches also count.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string Name(xmlNodePtr node) { return node->name != nullptr ? reinterpret_cast<const char*>(node->name) : ""; }

std::string Text(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

TEST(ShippedTemplates, RenderToWellFormedPagesUnderEveryCharset) {
  const std::string templates = std::string(VELLORAN_BIN_DIR) + "/Templates";
  std::vector<std::string> names = ListTemplateFiles(templates);
  // At least four templates must be found, so an empty or missing folder cannot pass.
  ASSERT_GE(names.size(), 4u);

  test::TempDir dir;
  // The first two tracks carry markup, quotes, ampersands, CR LF and non-Latin text. The fixtures
  // add other tag formats and a file with only an ID3v1 tag.
  std::vector<std::string> files = {
      test::TaggedTrack(dir, "hostile.mp3",
                        {{"TIT2", "</td></tr><script>alert(1)</script>"},
                         {"TPE1", "Simon & Partners \"Live\""},
                         {"TALB", "<b>Bold</b> & Brave"},
                         {"COMM", "line one\r\nline two & <i>three</i>"},
                         {"USLT", "la\r\nla <la>"},
                         {"WXXX", std::string(1, '\0') + "http://a.example/?x=1&y=\"2\""}}),
      test::TaggedTrack(dir, "cyrillic.mp3", {{"TIT2", "Привет, мир"}, {"TPE1", "Ærø 東京"}}),
      test::Fixture("mpeg/eyed3_v24_utf8.mp3"),
      test::Fixture("foundation/v1only.mp3"),
      test::Fixture("ogg/tagged_stereo.ogg"),
      test::Fixture("wma/tagged.wma"),
      test::Fixture("apeflac/tagged.ape"),
  };

  std::vector<std::string> seen_placeholders;
  for (const std::string& name : names) {
    std::string source = test::ReadAll(templates + "/" + name);
    // Each of the 22 placeholders that this template contains is recorded, which later shows that
    // the templates together use all of them.
    for (const char* placeholder :
         {"<!-- {charset} -->", "{page_title}", "{artist}", "{album}", "{year}", "{genre}", "{track}", "{title}",
          "{time}", "{size}", "{bitrate}", "{sample_rate}", "{file_name}", "{total}", "{link}", "{total_size}",
          "{total_time}", "{counter}", "{image}", "{image_name}", "{comment}", "{lyrics}"})
      if (source.find(placeholder) != std::string::npos) seen_placeholders.push_back(placeholder);

    // Each template renders under three charsets, each time with a fresh engine.
    for (const std::string charset : {"iso-8859-1", "utf-8", "windows-1251"}) {
      SCOPED_TRACE(name + " in " + charset);
      TReportEngine engine;
      test::PointEngineAt(engine, dir);
      engine.FTemplatesFolder = templates + "/";
      engine.FTemplateName = name;
      engine.FAudioFile.FileList = files;
      engine.FTitle = "Songs & Sketches";  // typed by the user, escaped like a tag value
      engine.FCharsetLine = CharsetMetaLine(charset);
      ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);

      TParsedPage parsed;
      // The written page is parsed with the same charset its charset line declares.
      Parse(test::ReadAll(engine.FWrittenPath), charset, parsed);
      EXPECT_EQ(parsed.errors, std::vector<std::string>{});

      int scripts = 0, bodies = 0, footers = 0, rows = 0;
      std::string title, all_text;
      Walk(xmlDocGetRootElement(parsed.doc), [&](xmlNodePtr node) {
        // Text nodes are joined without separators, so a value is found even if it spans several
        // nodes.
        if (node->type == XML_TEXT_NODE) all_text += reinterpret_cast<const char*>(node->content);
        if (node->type != XML_ELEMENT_NODE) return;
        std::string tag = Name(node);
        scripts += tag == "script";
        bodies += tag == "body";
        if (tag == "title") title = Text(node);
        // The footer is recognised by its "Generated by " prefix.
        if (tag == "p" && Text(node).starts_with("Generated by ")) ++footers;
        // One table row in tbody, or one section, per file.
        if ((tag == "tr" && node->parent != nullptr && Name(node->parent) == "tbody") || tag == "section") ++rows;
      });
      // Only the template's own scripts: no tag value becomes one.
      EXPECT_EQ(scripts, Occurrences(source, "<script"));
      EXPECT_EQ(bodies, 1);
      EXPECT_EQ(footers, 1);
      // One row per input file, whether the template lays its rows out as table rows or as
      // sections.
      EXPECT_EQ(rows, static_cast<int>(files.size()));
      EXPECT_EQ(title, "Songs & Sketches");
      // Tag text arrives as written, whatever charset the page is in.
      for (const char* text : {"</td></tr><script>alert(1)</script>", "Simon & Partners \"Live\"", "Привет, мир",
                               "Ærø 東京", "Tïtle ♪"})
        EXPECT_NE(all_text.find(text), std::string::npos) << text;
    }
  }
  // Together the templates use every placeholder.
  std::sort(seen_placeholders.begin(), seen_placeholders.end());
  // Duplicates from templates that share placeholders are removed, so the count is of distinct
  // placeholders, matching the 22 in the list above.
  seen_placeholders.erase(std::unique(seen_placeholders.begin(), seen_placeholders.end()), seen_placeholders.end());
  EXPECT_EQ(seen_placeholders.size(), 22u);
}

}  // namespace
