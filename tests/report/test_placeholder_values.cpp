// What a placeholder puts into the page: values that cannot add markup,
// links or further placeholders, and line ends that read as line breaks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/engine/placeholders.h"
#include "report/report_test_support.h"

namespace {

using Frames = std::vector<std::pair<std::string, std::string>>;

class PlaceholderValues : public ::testing::Test {
 protected:
  void SetUp() override { test::PointEngineAt(engine, dir); }

  test::TempDir dir;
  TReportEngine engine;
  TMpegTotal stream;
};

// A tag value is inserted as text: the placeholders it holds stay as
// written, and neither the counter nor the picture flag notice them.
TEST_F(PlaceholderValues, ValuesAreNeverSearchedForPlaceholders) {
  TTagFull tags;
  tags.Album = "Album {year} {counter}";
  tags.Year = "1999";
  tags.Genre = "{title}";
  tags.Title = "{IMAGE} {image_name}";
  tags.Comment = "{lyrics}";
  tags.Lyrics = "secret";
  tags.Artist = "{total_time}{";
  engine.FTitle = "{artist} live";
  engine.FCharsetLine = "<meta charset=\"{album}\">";
  engine.FCurrentFileName = "{page_title}.mp3";
  struct Case {
    const char* line;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"{album}|{counter}", "Album {year} {counter}|1"},
      {"{genre} {comment} {artist}", "{title} {lyrics} {total_time}{"},
      {"{page_title} / {file_name}", "{artist} live / {page_title}.mp3"},
      {"<!-- {charset} --> {title}", "<meta charset=\"{album}\"> {IMAGE} {image_name}"},
      // The counter moved once, for the one line that holds it.
      {"{counter}", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine.ReplaceTags(c.line, tags, stream), c.expected) << c.line;
  EXPECT_FALSE(engine.FImageUsed);
}

// Placeholders written in the template keep their rules: the late ones
// need the lower-case spelling on the line, and a value that supplies it
// does not count.
TEST_F(PlaceholderValues, LowerCaseGateLooksAtTheTemplateLineOnly) {
  TTagFull tags;
  tags.Title = "{comment}";
  tags.Comment = "note";
  EXPECT_EQ(engine.ReplaceTags("{title} {Comment}", tags, stream), "{comment} {Comment}");
  EXPECT_EQ(engine.ReplaceTags("{comment} {COMMENT}", tags, stream), "note note");
  EXPECT_EQ(engine.ReplaceTags("{{title}} {ti tle} {title", tags, stream), "{{comment}} {ti tle} {title");
}

TEST_F(PlaceholderValues, PageTitleIsEscapedAndTheCharsetLineIsNot) {
  const std::string hostile =
      test::TaggedTrack(dir, "h.mp3", {{"TALB", "</title><script>alert(1)</script>"}, {"TDRC", "2001"}});
  engine.FAudioFile.FileList = {hostile};
  // The proposed title, as both front ends take it.
  engine.SetRequest(engine.DefaultRequest(dir.File("")));
  engine.FCharsetLine = "<meta charset=\"utf-8\"><!-- & -->";
  dir.Write("Templates/t.htm", "<!-- {charset} -->\n<title>{page_title}</title>");
  engine.FTemplateName = "t.htm";
  ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
  EXPECT_EQ(test::ReadAll(engine.FWrittenPath),
            "<meta charset=\"utf-8\"><!-- & -->\r\n"
            "<title>2001 &lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>\r\n");

  TTagFull tags;
  engine.FTitle = "Rock & \"Roll\" <live>";
  EXPECT_EQ(engine.ReplaceTags("{page_title}", tags, stream), "Rock &amp; &quot;Roll&quot; &lt;live&gt;");
}

TEST_F(PlaceholderValues, LinksOnlyWithAWebOrMailScheme) {
  struct Case {
    std::string link;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"http://a.example/?x=1&y=2", "http://a.example/?x=1&amp;y=2"},
      {"HTTPS://A.EXAMPLE/", "HTTPS://A.EXAMPLE/"},
      {"  ftp://files.example/a", "  ftp://files.example/a"},
      {"MailTo:band@example.org", "MailTo:band@example.org"},
      {"\x01\thttp://x.example/", "\thttp://x.example/"},
      {"javascript:alert(1)", ""},
      {" \x01JavaScript:alert(1)", ""},
      {"java\x01script:alert(1)", ""},
      {"java\tscript:alert(1)", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"vbscript:msgbox", ""},
      {"www.example.com", ""},
      {"http", ""},
      {"", ""},
  };
  TTagFull tags;
  for (const Case& c : cases) {
    tags.Link = c.link;
    EXPECT_EQ(engine.ReplaceTags("<a href=\"{link}\">{LINK}</a>", tags, stream),
              "<a href=\"" + c.expected + "\">" + c.expected + "</a>")
        << c.link;
  }
}

TEST_F(PlaceholderValues, ControlCharactersAreDroppedTabAndLineEndsStay) {
  TTagFull tags;
  tags.Title = std::string("a\0b", 3) + "\x01\x08\x0B\x0C\x1B\x1F" "c\x7F" "d\te";
  tags.Artist = "\x7F\x1F";
  tags.Comment = std::string("x\0y", 3) + "\x02\r\nz";
  engine.FTitle = "T\x07itle";
  engine.FCurrentFileName = "f\x1Bile.mp3";
  EXPECT_EQ(engine.ReplaceTags("{title}|{artist}|{comment}|{page_title}|{file_name}", tags, stream),
            "abcd\te||xy<br>\nz|Title|file.mp3");
}

TEST_F(PlaceholderValues, EachLineEndOfCommentAndLyricsIsOneBreak) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a\r\nb", "a<br>\nb"},
      {"a\rb", "a<br>b"},
      {"a\nb", "a<br>\nb"},
      {"a\r\n\r\nb", "a<br>\n<br>\nb"},
      {"a\n\rb", "a<br>\n<br>b"},
      {"a\r\rb\n", "a<br><br>b<br>\n"},
      {"<i>\r\n&", "&lt;i&gt;<br>\n&amp;"},
      {"no break", "no break"},
  };
  TTagFull tags;
  for (const Case& c : cases) {
    tags.Comment = c.text;
    tags.Lyrics = c.text;
    EXPECT_EQ(engine.ReplaceTags("{comment}|{lyrics}", tags, stream), c.expected + "|" + c.expected);
  }
}

// An ID3v2 picture frame body after its encoding byte: MIME type, picture
// type (front cover), empty description, image bytes.
std::string PictureFrame(const std::string& mime, const std::string& image) {
  return mime + '\0' + '\x03' + '\0' + image;
}

// The proposed picture name has the extension of the picture's real type
// (by its bytes, whatever the MIME type says), and "{image}" links it as a
// relative URL with the album as its alternative text.
TEST_F(PlaceholderValues, PictureNameTypeAndLink) {
  const std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  const std::string jpg = test::ReadAll(test::Fixture("mpeg/cover.jpg"));
  struct Case {
    const char* label;
    Frames frames;
    std::string image_name;
    std::string markup;
    std::string picture;  // what lands beside the report
  };
  const std::vector<Case> cases = {
      {"PNG named after an album with # and blanks",
       {{"TALB", "Now #1 Hits"}, {"APIC", PictureFrame("image/png", png)}},
       "Now #1 Hits.png",
       "<img src=\"Now%20%231%20Hits.png\" alt=\"Now #1 Hits\">",
       png},
      {"JPEG bytes under a PNG MIME type, markup in the album",
       {{"TALB", "A \"B\" <C> & D"}, {"APIC", PictureFrame("image/png", jpg)}},
       "A B C & D.jpg",
       "<img src=\"A%20B%20C%20%26%20D.jpg\" alt=\"A &quot;B&quot; &lt;C&gt; &amp; D\">",
       jpg},
      {"no picture", {{"TALB", "Plain"}}, "Plain.jpg", "<img src=\"Plain.jpg\" alt=\"Plain\">", ""},
  };
  dir.Write("Templates/t.htm", "{image}");
  engine.FTemplateName = "t.htm";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine.FAudioFile.FileList = {test::TaggedTrack(dir, "first.mp3", c.frames)};
    TReportRequest request = engine.DefaultRequest(dir.File("out/"));
    EXPECT_EQ(request.ImageName, c.image_name);
    engine.SetRequest(request);
    ASSERT_EQ(engine.BuildReport(TReportMode::Export), TReportResult::Done);
    EXPECT_EQ(test::ReadAll(engine.FWrittenPath), c.markup + "\r\n");
    if (!c.picture.empty()) {
      EXPECT_EQ(test::ReadAll(dir.File("out/" + c.image_name)), c.picture);
    }
  }
  // A name the program falls back to keeps the type as well.
  engine.FAudioFile.FileList = {test::TaggedTrack(dir, "first.mp3", {{"APIC", PictureFrame("image/jpeg", png)}})};
  engine.FImageName.clear();
  ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
  EXPECT_EQ(engine.FImageName, "image.png");
  EXPECT_EQ(test::ReadAll(dir.File("temp/image.png")), png);
}

TEST_F(PlaceholderValues, FileTypeChannelsEncoderCoverAndPath) {
  const std::string png = test::ReadAll(test::Fixture("mpeg/cover.png"));
  engine.FAudioFile.FileList = {
      test::TaggedTrack(dir, "a&b.mp3", {{"TIT2", "x"}, {"APIC", PictureFrame("image/png", png)}}),
      test::Fixture("apeflac/six.flac"),
      dir.File("missing.ogg"),
  };
  dir.Write("Templates/t.htm",
            "<!-- {repeat_begin} -->\n{file_type}|{channels}|{encoder}|{has_cover}|{full_path}|{FILE_TYPE}\n"
            "<!-- {repeat_end} -->");
  engine.FTemplateName = "t.htm";
  ASSERT_EQ(engine.BuildReport(TReportMode::Preview), TReportResult::Done);
  std::vector<std::string> lines = test::PageLines(test::ReadAll(engine.FWrittenPath));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "MP3|Mono|LAME 3.100|yes|" + dir.File("a&amp;b.mp3") + "|MP3");
  EXPECT_EQ(lines[1], "FLAC|6|FLAC 16 bit, 11.15%|no|" + test::Fixture("apeflac/six.flac") + "|FLAC");
  EXPECT_EQ(lines[2], "OGG|||no|" + dir.File("missing.ogg") + "|OGG");
}

TEST(RelativeUrl, EncodesEverythingButUnreservedCharacters) {
  EXPECT_EQ(RelativeUrl("Now #1 Hits.jpg"), "Now%20%231%20Hits.jpg");
  EXPECT_EQ(RelativeUrl("a?b%c&d\"e'f<g>.png"), "a%3Fb%25c%26d%22e%27f%3Cg%3E.png");
  EXPECT_EQ(RelativeUrl("Ærø-_~.jpg"), "%C3%86r%C3%B8-_~.jpg");
  EXPECT_EQ(RelativeUrl(""), "");
}

}  // namespace
