// The report wizard, driven as a user drives it: its defaults on opening,
// the charset list, the template list, preview into the embedded view,
// export, the charset line kept between openings, and closing.

#include "report/dialog/form_wizard_html.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>

#include "report/dialog/pie_gauge.h"
#include "report/dialog/report_wizard.h"
#include "report/report_test_support.h"
#include "report_dialog/qt_environment.h"
#include "toolkit/program_info.h"

namespace {

namespace fs = std::filesystem;
using Frames = std::vector<std::pair<std::string, std::string>>;

const char kCoverTemplate[] =
    "<html><head>\n"
    "<!-- {charset} -->\n"
    "<title>{page_title}</title></head><body>\n"
    "{image}\n"
    "<!-- {repeat_begin} -->\n"
    "<p>{counter}. {title}</p>\n"
    "<!-- {repeat_end} -->\n"
    "</body>\n"
    "</html>\n";

const char kPlainTemplate[] = "<html><body>\n<p>{total} tracks</p>\n</body></html>\n";

std::string IsoMetaLine() { return CharsetMetaLine("iso-8859-1"); }

// An ID3v2 picture frame's body after its encoding byte.
std::string PictureFrame(const std::string& image) {
  return std::string("image/png") + '\0' + '\x03' + '\0' + image;
}

// Takes the URLs the program hands to the system's browser.
class TUrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url; }
};

// Answers the message boxes that come up while it lives, one answer (the
// caption of the button to click) per box in turn, and notes what each box
// said. A box beyond the answers is closed and noted, so a test cannot hang.
class TBoxAnswerer : public QObject {
 public:
  struct TSeen {
    QString Name;
    QString Text;
    QString Detail;
  };

  explicit TBoxAnswerer(QStringList answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &TBoxAnswerer::Answer);
    timer_.start(10);
  }
  std::vector<TSeen> Seen;

 private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == last_) return;
    last_ = box;
    Seen.push_back({box->objectName(), box->text(), box->informativeText()});
    const QString answer = answers_.value(static_cast<int>(Seen.size()) - 1);
    for (QAbstractButton* button : box->buttons())
      if (!answer.isEmpty() && button->text().remove(QLatin1Char('&')) == answer) return button->click();
    box->reject();
  }

  QStringList answers_;
  QTimer timer_;
  QPointer<QMessageBox> last_;
};

template <class TWidget>
TWidget* Control(QWidget& dialog, const char* name) {
  auto* widget = dialog.findChild<TWidget*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

class FormWizardHtml : public testing::Test {
 protected:
  void SetUp() override {
    test::UserMessages().clear();
    QSettings(QStringLiteral("Velloran"), QStringLiteral("Velloran")).clear();
    SetProgramPath(program_.File("velloran"));
    fs::create_directories(program_.Path() / "Templates");
    fs::create_directories(program_.Path() / "temp");
    cover_ = test::ReadAll(test::Fixture("mpeg/cover.png"));
  }
  void TearDown() override { SetProgramPath(""); }

  std::string Track(const std::string& name, const Frames& frames) { return test::TaggedTrack(music_, name, frames); }
  void AddTemplate(const std::string& name, const std::string& text) {
    test::WriteAll(program_.File("Templates/" + name), text);
  }
  // Two tagged tracks of one album, the first with a cover.
  std::vector<std::string> Album() {
    return {Track("01.mp3", {{"TIT2", "First"}, {"TALB", "Harbour"}, {"TDRC", "2003"}, {"APIC", PictureFrame(cover_)}}),
            Track("02.mp3", {{"TIT2", "Second"}, {"TALB", "Harbour"}, {"TDRC", "2003"}})};
  }
  // A dialog prepared for files, as the opener prepares it.
  std::unique_ptr<TFormWizardHTML> Prepared(const std::vector<std::string>& files) {
    auto dialog = std::make_unique<TFormWizardHTML>();
    dialog->Engine().FAudioFile.FileList = files;
    dialog->PrepareWizard();
    return dialog;
  }
  // A file the dialog's engine wrote into its own folder inside temp/; a
  // path that does not exist when there is none.
  std::string TempFile(const std::string& name) const {
    for (const auto& entry : fs::directory_iterator(program_.Path() / "temp"))
      if (entry.is_directory() && fs::exists(entry.path() / name)) return (entry.path() / name).string();
    return program_.File("temp/" + name);
  }
  // Shows the dialog, presses Preview and waits for the view to finish
  // loading; gives whether it loaded.
  static bool ShowPreview(TFormWizardHTML& dialog) {
    auto* view = Control<QWebEngineView>(dialog, "WebBrowser");
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    dialog.show();
    Control<QPushButton>(dialog, "btnPreview")->click();
    if (loaded.count() == 0 && !loaded.wait(30000)) return false;
    return loaded.takeFirst().at(0).toBool();
  }

  test::TempDir program_;
  test::TempDir music_;
  std::string cover_;
};

TEST_F(FormWizardHtml, OpensWithCaptionSizeControlsAndAnEmptyView) {
  AddTemplate("fields.htm", kPlainTemplate);
  auto dialog = Prepared(Album());
  EXPECT_EQ(dialog->windowTitle(), "Wizard: Export to HTML");
  EXPECT_EQ(dialog->size(), QSize(671, 559));
  EXPECT_EQ(dialog->minimumSize(), QSize(600, 400));
  EXPECT_TRUE(dialog->isModal());

  for (const char* name : {"HTitle", "HCharset", "HFileName"}) Control<QLineEdit>(*dialog, name);
  for (const char* name : {"HDefault", "ComboTemplates"}) Control<QComboBox>(*dialog, name);
  for (const char* name : {"BtnRefresh", "btnPreview", "btChengeName", "ExportNow", "BT_WizardCSV_Cancel"})
    Control<QPushButton>(*dialog, name);
  Control<QFileDialog>(*dialog, "SaveDialog");
  EXPECT_EQ(Control<QPushButton>(*dialog, "BT_WizardCSV_Cancel")->text(), "Close");

  // Nothing is generated before the user asks: the view and the temp
  // folder stay empty and the gauge hidden.
  EXPECT_TRUE(Control<QWebEngineView>(*dialog, "WebBrowser")->url().isEmpty());
  EXPECT_FALSE(fs::exists(TempFile("album_preview.htm")));
  auto* gauge = Control<TPieGauge>(*dialog, "ProgressHTML");
  EXPECT_FALSE(gauge->isVisibleTo(dialog.get()));
  EXPECT_EQ(gauge->Progress(), 0);
}

// The title, file name and picture name come from the first file's year and
// album; file and picture share one name without the characters a file name
// should not hold (a "/" would move the report into another folder).
TEST_F(FormWizardHtml, FirstOpeningProposesNamesFromTheFirstFile) {
  struct Case {
    const char* label;
    Frames frames;
    const char* title;
    const char* file_name;
    const char* image_name;
  };
  const std::vector<Case> cases = {
      {"year and album", {{"TDRC", "2003"}, {"TALB", "Harbour Songs"}}, "2003 Harbour Songs", "2003 Harbour Songs.htm",
       "2003 Harbour Songs.jpg"},
      {"no tag", {}, "Untitled", "Untitled.htm", "Untitled.jpg"},
      {"tag without year and album", {{"TIT2", "Only a title"}}, "", "Untitled.htm", "Untitled.jpg"},
      {"separators and odd characters", {{"TDRC", "1999/2000"}, {"TALB", "Live: Who? / Why"}},
       "1999/2000 Live: Who? / Why", "19992000 Live Who  Why.htm", "19992000 Live Who  Why.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string first = c.frames.empty() ? music_.Write("plain.mp3", test::ReadAll(test::Fixture("foundation/plain.mp3")))
                                         : Track("first.mp3", c.frames);
    auto dialog = Prepared({first, Track("second.mp3", {{"TALB", "Other"}, {"TDRC", "1980"}})});
    EXPECT_EQ(Control<QLineEdit>(*dialog, "HTitle")->text().toStdString(), c.title);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "HFileName")->text().toStdString(), (music_.Path() / c.file_name).string());
    EXPECT_EQ(dialog->Engine().FImageName, c.image_name);
    // A first opening shows the first charset's meta line.
    EXPECT_EQ(dialog->CharsetLine().toStdString(), IsoMetaLine());
    EXPECT_EQ(Control<QComboBox>(*dialog, "HDefault")->currentIndex(), 0);
  }
  // An MP3 whose only tag is ID3v1 proposes that tag's year and album, as
  // the command line does.
  auto dialog = Prepared({test::Id3v1Track(music_, "v1.mp3", "1987", "Tape Album")});
  EXPECT_EQ(Control<QLineEdit>(*dialog, "HTitle")->text().toStdString(), "1987 Tape Album");
  EXPECT_EQ(Control<QLineEdit>(*dialog, "HFileName")->text().toStdString(), (music_.Path() / "1987 Tape Album.htm").string());
  EXPECT_EQ(dialog->Engine().FImageName, "1987 Tape Album.jpg");
}

TEST_F(FormWizardHtml, CharsetListWritesTheMetaLineOnlyWhenTheUserPicks) {
  auto dialog = Prepared(Album());
  auto* list = Control<QComboBox>(*dialog, "HDefault");
  ASSERT_EQ(list->count(), 19);
  EXPECT_EQ(list->itemText(0), "Western (Latin 1) ");
  EXPECT_EQ(list->itemText(17), "Unicode (UTF-8) ");
  EXPECT_EQ(list->itemText(18), "Other");
  // The drop-down shows the longest label uncut, though the field is narrow.
  const QString longest = list->itemText(7);
  EXPECT_GE(list->view()->minimumWidth(), list->view()->fontMetrics().horizontalAdvance(longest));
  EXPECT_LT(list->width(), list->view()->fontMetrics().horizontalAdvance(longest));

  struct Pick {
    int entry;
    const char* charset;
  };
  for (const Pick& pick : {Pick{1, "Shift_JIS"}, Pick{9, "KOI8-R"}, Pick{17, "utf-8"}, Pick{18, ""}}) {
    emit list->activated(pick.entry);
    EXPECT_EQ(dialog->CharsetLine().toStdString(), CharsetMetaLine(pick.charset)) << pick.entry;
  }

  // A selection set by the program changes nothing.
  dialog->SetCharsetLine("typed by hand");
  list->setCurrentIndex(11);
  EXPECT_EQ(dialog->CharsetLine(), "typed by hand");

  // Typed text picks the entry it names, by label or charset name; text
  // that names none leaves the line alone.
  list->setFocus();
  QLineEdit* typing = list->lineEdit();
  typing->clear();
  QTest::keyClicks(typing, "cyrillic (koi8-r)");
  emit typing->editingFinished();
  EXPECT_EQ(dialog->CharsetLine().toStdString(), CharsetMetaLine("KOI8-R"));
  EXPECT_EQ(list->currentIndex(), 9);
  typing->clear();
  QTest::keyClicks(typing, "UTF-8");
  emit typing->editingFinished();
  EXPECT_EQ(dialog->CharsetLine().toStdString(), CharsetMetaLine("utf-8"));
  dialog->SetCharsetLine("kept");
  typing->clear();
  QTest::keyClicks(typing, "Klingon");
  emit typing->editingFinished();
  EXPECT_EQ(dialog->CharsetLine(), "kept");
  // Leaving the field without typing rewrites nothing either.
  emit typing->editingFinished();
  EXPECT_EQ(dialog->CharsetLine(), "kept");
}

// Typing in the title or charset line, or picking a charset, previews the
// report again once the user pauses: one preview for a burst of keys, none
// for the fields the dialog fills itself, none for a long list until asked.
TEST_F(FormWizardHtml, PreviewFollowsTitleAndCharsetAfterAPause) {
  AddTemplate("plain.htm", "<html><head>\n<!-- {charset} -->\n<title>{page_title}</title></head><body>\n</body></html>\n");
  const int pause = TFormWizardHTML::kLivePreviewDelayMs;
  struct Case {
    const char* label;
    size_t files;
    bool follows;
  };
  for (const Case& c : {Case{"short list", 2, true}, Case{"list at the limit", TFormWizardHTML::kLivePreviewLimit, true},
                        Case{"long list", TFormWizardHTML::kLivePreviewLimit + 1, false}}) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> files = Album();
    files.resize(c.files, files.back());
    auto dialog = Prepared(files);
    int previews = 0;
    auto show = dialog->Engine().OnShowPreview;
    dialog->Engine().OnShowPreview = [&](const std::string& path) {
      ++previews;
      show(path);
    };
    QTest::qWait(2 * pause);
    EXPECT_EQ(previews, 0) << "the fields filled on opening started a preview";

    auto* title = Control<QLineEdit>(*dialog, "HTitle");
    title->clear();
    QTest::keyClicks(title, "Live title");
    EXPECT_EQ(previews, 0) << "no pause yet";
    if (c.follows) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return previews > 0; }, 10000));
      QTest::qWait(2 * pause);
      EXPECT_EQ(previews, 1);
      EXPECT_NE(test::ReadAll(TempFile("album_preview.htm")).find("<title>Live title</title>"), std::string::npos);

      emit Control<QComboBox>(*dialog, "HDefault")->activated(17);
      EXPECT_TRUE(QTest::qWaitFor([&] { return previews == 2; }, 10000));
      EXPECT_NE(test::ReadAll(TempFile("album_preview.htm")).find(CharsetMetaLine("utf-8")), std::string::npos);
      Control<QLineEdit>(*dialog, "HCharset")->setFocus();
      QTest::keyClick(Control<QLineEdit>(*dialog, "HCharset"), Qt::Key_Backspace);
      EXPECT_TRUE(QTest::qWaitFor([&] { return previews == 3; }, 10000));
    } else {
      QTest::qWait(3 * pause);
      EXPECT_EQ(previews, 0);
      EXPECT_FALSE(Control<QPushButton>(*dialog, "btnPreview")->toolTip().isEmpty());
      Control<QPushButton>(*dialog, "btnPreview")->click();
      EXPECT_EQ(previews, 1);
    }
  }
}

// A change made while a preview is being built is not lost: another
// preview follows once that one is done.
TEST_F(FormWizardHtml, AChangeDuringAPreviewGetsAPreviewOfItsOwn) {
  AddTemplate("plain.htm", "<html><head><title>{page_title}</title></head><body>\n</body></html>\n");
  auto dialog = Prepared(Album());
  TReportEngine& engine = dialog->Engine();
  auto let_events_run = engine.OnProcessEvents;
  bool typed = false;
  engine.OnProcessEvents = [&] {
    let_events_run();
    if (typed) return;
    typed = true;
    auto* title = Control<QLineEdit>(*dialog, "HTitle");
    title->clear();
    QTest::keyClicks(title, "Typed meanwhile");
    // The pause runs out while the engine is still busy.
    QTest::qWait(2 * TFormWizardHTML::kLivePreviewDelayMs);
  };
  Control<QPushButton>(*dialog, "btnPreview")->click();
  ASSERT_TRUE(typed);
  EXPECT_EQ(test::ReadAll(TempFile("album_preview.htm")).find("Typed meanwhile"), std::string::npos);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return test::ReadAll(TempFile("album_preview.htm")).find("<title>Typed meanwhile</title>") != std::string::npos; },
      10000));
}

// Without templates, typing does not bring up the "not found" message
// again and again.
TEST_F(FormWizardHtml, WithoutTemplatesTypingStartsNoPreview) {
  fs::remove_all(program_.Path() / "Templates");
  auto dialog = Prepared(Album());
  QTest::keyClicks(Control<QLineEdit>(*dialog, "HTitle"), " more");
  QTest::qWait(3 * TFormWizardHTML::kLivePreviewDelayMs);
  EXPECT_TRUE(test::UserMessages().empty());
}

// A new title keeps the preview where the user scrolled it; another
// template opens at the top of its page.
TEST_F(FormWizardHtml, PreviewKeepsItsPlaceUnlessTheTemplateChanges) {
  std::string tall = "<html><head><title>{page_title}</title></head><body>\n";
  for (int i = 0; i < 200; ++i) tall += "<p>line " + std::to_string(i) + "</p>\n";
  tall += "</body></html>\n";
  AddTemplate("a.htm", tall);
  AddTemplate("b.htm", tall);
  auto dialog = Prepared(Album());
  auto* view = Control<QWebEngineView>(*dialog, "WebBrowser");
  ASSERT_TRUE(ShowPreview(*dialog));
  // Asked of the page itself, after whatever script the dialog ran on it.
  auto scrolled = [&] {
    auto answer = std::make_shared<int>(-1);
    view->page()->runJavaScript("window.scrollY", [answer](const QVariant& y) { *answer = y.toInt(); });
    if (!QTest::qWaitFor([&] { return *answer >= 0; }, 10000)) ADD_FAILURE() << "the page did not answer";
    return *answer;
  };
  auto load = [&](const std::function<void()>& act) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    act();
    return loaded.wait(30000);
  };

  view->page()->runJavaScript("window.scrollTo(0, 600);");
  ASSERT_TRUE(QTest::qWaitFor([&] { return scrolled() == 600; }, 10000));
  ASSERT_TRUE(load([&] { QTest::keyClicks(Control<QLineEdit>(*dialog, "HTitle"), "!"); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scrolled() == 600; }, 10000)) << scrolled();

  auto* templates = Control<QComboBox>(*dialog, "ComboTemplates");
  ASSERT_TRUE(load([&] {
    templates->setCurrentIndex(1);
    emit templates->activated(1);
  }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return scrolled() == 0; }, 10000)) << scrolled();
}

TEST_F(FormWizardHtml, TemplatesAreListedInLowerCaseAndOpenedWhateverTheirCase) {
  AddTemplate("Album.HTM", kCoverTemplate);
  AddTemplate("plain.htm", kPlainTemplate);
  AddTemplate("notes.txt", "not a template");
  fs::create_directories(program_.Path() / "Templates" / "folder.htm");
  auto dialog = Prepared(Album());
  auto* templates = Control<QComboBox>(*dialog, "ComboTemplates");
  ASSERT_EQ(templates->count(), 2);
  EXPECT_EQ(templates->itemText(0), "album.htm");
  EXPECT_EQ(templates->itemText(1), "plain.htm");
  EXPECT_EQ(templates->currentIndex(), 0);

  Control<QPushButton>(*dialog, "btnPreview")->click();
  EXPECT_TRUE(test::UserMessages().empty());
  std::string page = test::ReadAll(TempFile("album_preview.htm"));
  EXPECT_NE(page.find("<p>2. Second</p>"), std::string::npos);

  // Picking another template (as the list does it: select, then tell) is a
  // preview of it.
  templates->setCurrentIndex(1);
  emit templates->activated(1);
  EXPECT_NE(test::ReadAll(TempFile("album_preview.htm")).find("<p>2 tracks</p>"), std::string::npos);
}

TEST_F(FormWizardHtml, MissingTemplatesDisablePreviewUntilTheListIsRefreshed) {
  fs::remove_all(program_.Path() / "Templates");
  auto dialog = Prepared(Album());
  auto* preview = Control<QPushButton>(*dialog, "btnPreview");
  auto* refresh = Control<QPushButton>(*dialog, "BtnRefresh");
  EXPECT_EQ(Control<QComboBox>(*dialog, "ComboTemplates")->count(), 0);

  preview->click();
  ASSERT_EQ(test::UserMessages().size(), 1u);
  EXPECT_EQ(test::UserMessages()[0], std::string("HTML Templates not found! You may download Templates from our web site: ") +
                                         dialog->Engine().FHomePage);
  EXPECT_FALSE(preview->isEnabled());
  EXPECT_FALSE(fs::exists(TempFile("album_preview.htm")));

  // Refreshing a still empty folder keeps Preview off.
  refresh->click();
  EXPECT_FALSE(preview->isEnabled());

  fs::create_directories(program_.Path() / "Templates");
  AddTemplate("plain.htm", kPlainTemplate);
  refresh->click();
  EXPECT_EQ(Control<QComboBox>(*dialog, "ComboTemplates")->currentText(), "plain.htm");
  ASSERT_TRUE(preview->isEnabled());
  preview->click();
  EXPECT_EQ(test::UserMessages().size(), 1u);
  EXPECT_TRUE(fs::exists(TempFile("album_preview.htm")));
}

TEST_F(FormWizardHtml, PreviewWritesPageAndPictureIntoTempAndTheViewLoadsIt) {
  AddTemplate("album.htm", kCoverTemplate);
  auto dialog = Prepared(Album());
  auto* view = Control<QWebEngineView>(*dialog, "WebBrowser");
  ASSERT_TRUE(ShowPreview(*dialog)) << "the preview did not load";

  const std::string page = test::ReadAll(TempFile("album_preview.htm"));
  EXPECT_NE(page.find("<title>2003 Harbour</title>"), std::string::npos);
  // The cover is a PNG, and its name says so.
  EXPECT_NE(page.find("<img src=\"2003%20Harbour.png\" alt=\"Harbour\">"), std::string::npos);
  EXPECT_NE(page.find("<p>1. First</p>\r\n<p>2. Second</p>"), std::string::npos);
  EXPECT_EQ(test::ReadAll(TempFile("2003 Harbour.png")), cover_);
  EXPECT_FALSE(Control<TPieGauge>(*dialog, "ProgressHTML")->isVisible());

  const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(TempFile("album_preview.htm")));
  EXPECT_EQ(view->url(), expected);
  // The page the view shows is the preview file, title included.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->title() == "2003 Harbour"; }, 5000)) << view->title().toStdString();
}

// A link in the preview goes to the system's browser; the view stays on
// the preview.
TEST_F(FormWizardHtml, LinksInThePreviewOpenOutsideTheDialog) {
  AddTemplate("link.htm", "<html><body>\n<a id=\"home\" href=\"https://example.org/home\">home</a>\n</body></html>\n");
  auto dialog = Prepared(Album());
  auto* view = Control<QWebEngineView>(*dialog, "WebBrowser");
  ASSERT_TRUE(ShowPreview(*dialog));

  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "Open");
  view->page()->runJavaScript("document.getElementById('home').click();");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !catcher.Opened.isEmpty(); }, 10000));
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(catcher.Opened.value(0), QUrl("https://example.org/home"));
  EXPECT_EQ(view->url(), QUrl::fromLocalFile(QString::fromStdString(TempFile("album_preview.htm"))));
}

TEST_F(FormWizardHtml, ExportWritesTheReportAsHtmWithThePictureBesideIt) {
  AddTemplate("album.htm", kCoverTemplate);
  auto dialog = Prepared(Album());
  const fs::path target = music_.Path() / "out" / "sub" / "My Report.html";
  Control<QLineEdit>(*dialog, "HFileName")->setText(QString::fromStdString(target.string()));
  Control<QLineEdit>(*dialog, "HTitle")->setText("Typed title");
  TBoxAnswerer answerer({"Create", "Close"});
  Control<QPushButton>(*dialog, "ExportNow")->click();

  EXPECT_TRUE(test::UserMessages().empty());
  ASSERT_EQ(answerer.Seen.size(), 2u);
  EXPECT_EQ(answerer.Seen[1].Text.toStdString(), "Report saved: " + (music_.Path() / "out" / "sub" / "My Report.htm").string());
  const fs::path written = music_.Path() / "out" / "sub" / "My Report.htm";
  EXPECT_FALSE(fs::exists(target));
  const std::string page = test::ReadAll(written.string());
  EXPECT_NE(page.find("<title>Typed title</title>"), std::string::npos);
  EXPECT_NE(page.find(IsoMetaLine()), std::string::npos);
  EXPECT_EQ(test::ReadAll((written.parent_path() / "2003 Harbour.png").string()), cover_);
  // The dialog stays open for another export.
  EXPECT_TRUE(Control<QPushButton>(*dialog, "ExportNow")->isEnabled());
}

// An export that would replace files asks first and names them: the page,
// and the picture when the template shows it. Declining writes nothing.
TEST_F(FormWizardHtml, ExportAsksBeforeReplacingFiles) {
  AddTemplate("album.htm", kCoverTemplate);
  AddTemplate("plain.htm", kPlainTemplate);
  const std::string page = music_.File("2003 Harbour.htm");
  const std::string picture = music_.File("2003 Harbour.png");
  const std::string both = "These files already exist. Replace them?";
  auto one = [](const std::string& file) { return file + " already exists. Replace it?"; };
  struct Case {
    const char* label;
    const char* template_name;
    bool page_there;
    bool picture_there;
    const char* answer;
    std::string question;  // empty: no question
    bool written;
  };
  const std::vector<Case> cases = {
      {"nothing there", "album.htm", false, false, "", "", true},
      {"page there, declined", "album.htm", true, false, "Cancel", one(page), false},
      {"page there, replaced", "album.htm", true, false, "Replace", one(page), true},
      {"picture there", "album.htm", false, true, "Cancel", one(picture), false},
      {"both there", "album.htm", true, true, "Replace", both, true},
      {"picture there, template without it", "plain.htm", false, true, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(page);
    fs::remove(picture);
    if (c.page_there) test::WriteAll(page, "old page");
    if (c.picture_there) test::WriteAll(picture, "old picture");
    auto dialog = Prepared(Album());
    auto* templates = Control<QComboBox>(*dialog, "ComboTemplates");
    templates->setCurrentIndex(templates->findText(c.template_name));
    ASSERT_EQ(Control<QLineEdit>(*dialog, "HFileName")->text().toStdString(), page);

    const bool asked = !c.question.empty();
    TBoxAnswerer answerer(asked ? QStringList{c.answer, "Close"} : QStringList{"Close"});
    Control<QPushButton>(*dialog, "ExportNow")->click();

    const size_t boxes = (asked ? 1u : 0u) + (c.written ? 1u : 0u);
    ASSERT_EQ(answerer.Seen.size(), boxes);
    if (asked) {
      EXPECT_EQ(answerer.Seen[0].Name, "ConfirmReplace");
      EXPECT_EQ(answerer.Seen[0].Text.toStdString(), c.question);
      EXPECT_EQ(answerer.Seen[0].Detail.toStdString(), c.question == both ? page + "\n" + picture : "");
    }
    EXPECT_EQ(fs::exists(page) && test::ReadAll(page) != "old page", c.written);
    if (c.written) {
      EXPECT_EQ(answerer.Seen.back().Name, "ReportSaved");
    }
    // The picture goes out only with the page and only for a template that shows it.
    const bool picture_written = c.written && std::string(c.template_name) == "album.htm";
    if (fs::exists(picture)) {
      EXPECT_EQ(test::ReadAll(picture) == cover_, picture_written);
    }
  }
}

// A folder that does not exist is made only when the user says so; the
// question names the first folder that would be new.
TEST_F(FormWizardHtml, ExportAsksBeforeCreatingFolders) {
  AddTemplate("plain.htm", kPlainTemplate);
  const fs::path top = music_.Path() / "typo";
  const fs::path folder = top / "deeper" / "reports";
  for (const char* answer : {"Cancel", "Create"}) {
    SCOPED_TRACE(answer);
    auto dialog = Prepared(Album());
    Control<QLineEdit>(*dialog, "HFileName")->setText(QString::fromStdString((folder / "list.htm").string()));
    TBoxAnswerer answerer({answer, "Close"});
    Control<QPushButton>(*dialog, "ExportNow")->click();

    ASSERT_FALSE(answerer.Seen.empty());
    EXPECT_EQ(answerer.Seen[0].Name, "ConfirmCreateFolder");
    EXPECT_EQ(answerer.Seen[0].Text.toStdString(), "The folder " + folder.string() + " does not exist. Create it?");
    EXPECT_EQ(answerer.Seen[0].Detail.toStdString(), "New folders start at " + top.string() + ".");
    const bool create = std::string(answer) == "Create";
    EXPECT_EQ(fs::exists(top), create);
    EXPECT_EQ(fs::exists(folder / "list.htm"), create);
    EXPECT_EQ(answerer.Seen.size(), create ? 2u : 1u);
  }
  // A missing folder inside an existing one: nothing more to say.
  auto dialog = Prepared(Album());
  Control<QLineEdit>(*dialog, "HFileName")->setText(QString::fromStdString((folder / "new" / "list.htm").string()));
  TBoxAnswerer answerer({"Create", "Close"});
  Control<QPushButton>(*dialog, "ExportNow")->click();
  ASSERT_EQ(answerer.Seen.size(), 2u);
  EXPECT_TRUE(answerer.Seen[0].Detail.isEmpty());
  EXPECT_TRUE(fs::exists(folder / "new" / "list.htm"));
}

// After an export the dialog says where the report went and opens it, or
// its folder, in the user's own programs.
TEST_F(FormWizardHtml, ExportSaysWhereTheReportWentAndOpensIt) {
  AddTemplate("plain.htm", kPlainTemplate);
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  const std::string page = music_.File("2003 Harbour.htm");
  for (const char* answer : {"Open", "Show folder", "Close"}) {
    auto dialog = Prepared(Album());
    // Asked to replace the page of the run before.
    TBoxAnswerer answerer(fs::exists(page) ? QStringList{"Replace", answer} : QStringList{answer});
    Control<QPushButton>(*dialog, "ExportNow")->click();
    ASSERT_FALSE(answerer.Seen.empty());
    EXPECT_EQ(answerer.Seen.back().Text.toStdString(), "Report saved: " + page);
  }
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.Opened.size(), 2);
  EXPECT_EQ(catcher.Opened[0], QUrl::fromLocalFile(QString::fromStdString(page)));
  EXPECT_EQ(catcher.Opened[1], QUrl::fromLocalFile(QString::fromStdString(music_.Path().string())));
}

// The report is proposed in the folder of the last export (kept across
// runs), beside the first file before any export or when that folder is gone.
TEST_F(FormWizardHtml, ProposesTheFolderOfTheLastExport) {
  AddTemplate("plain.htm", kPlainTemplate);
  test::TempDir elsewhere;
  auto first = Prepared(Album());
  EXPECT_EQ(Control<QLineEdit>(*first, "HFileName")->text().toStdString(), music_.File("2003 Harbour.htm"));
  Control<QLineEdit>(*first, "HFileName")->setText(QString::fromStdString(elsewhere.File("mine.htm")));
  {
    TBoxAnswerer answerer({"Close"});
    Control<QPushButton>(*first, "ExportNow")->click();
  }
  first.reset();

  auto next = Prepared(Album());
  EXPECT_EQ(Control<QLineEdit>(*next, "HFileName")->text().toStdString(), elsewhere.File("2003 Harbour.htm"));
  // A declined export changes nothing.
  Control<QLineEdit>(*next, "HFileName")->setText(QString::fromStdString(music_.File("missing/x.htm")));
  {
    TBoxAnswerer answerer({"Cancel"});
    Control<QPushButton>(*next, "ExportNow")->click();
  }
  next.reset();
  EXPECT_EQ(Control<QLineEdit>(*Prepared(Album()), "HFileName")->text().toStdString(), elsewhere.File("2003 Harbour.htm"));

  fs::remove_all(elsewhere.Path());
  EXPECT_EQ(Control<QLineEdit>(*Prepared(Album()), "HFileName")->text().toStdString(), music_.File("2003 Harbour.htm"));
}

TEST_F(FormWizardHtml, ChangeTakesTheFileNameFromTheSaveDialogOnlyWhenConfirmed) {
  auto dialog = Prepared(Album());
  auto* name = Control<QLineEdit>(*dialog, "HFileName");
  auto* change = Control<QPushButton>(*dialog, "btChengeName");
  auto* save = Control<QFileDialog>(*dialog, "SaveDialog");
  const QString proposed = name->text();
  EXPECT_EQ(save->nameFilters(), QStringList{"HTML pages (*.htm *.html)"});

  QString offered;
  QTimer::singleShot(0, save, [&] {
    offered = save->selectedFiles().value(0);
    save->reject();
  });
  change->click();
  EXPECT_EQ(offered, proposed);
  EXPECT_EQ(name->text(), proposed);

  const QString chosen = QString::fromStdString(music_.File("elsewhere.htm"));
  QTimer::singleShot(0, save, [&] {
    // Typed into the dialog's name field, as a user does.
    if (auto* typed = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed->setText(chosen);
    static_cast<QDialog*>(save)->accept();  // QFileDialog hides the public slot
  });
  change->click();
  EXPECT_EQ(name->text(), chosen);
}

TEST_F(FormWizardHtml, EscClosesTheDialogFromItsControls) {
  AddTemplate("album.htm", kCoverTemplate);
  auto dialog = Prepared(Album());
  auto* view = Control<QWebEngineView>(*dialog, "WebBrowser");
  // A shown page, so that the preview has the widget that takes its keys.
  ASSERT_TRUE(ShowPreview(*dialog));
  ASSERT_NE(view->focusProxy(), nullptr);
  std::vector<std::pair<const char*, QWidget*>> targets = {
      {"title field", Control<QLineEdit>(*dialog, "HTitle")},
      {"charset list", Control<QComboBox>(*dialog, "HDefault")->lineEdit()},
      {"template list", Control<QComboBox>(*dialog, "ComboTemplates")},
      {"preview", view->focusProxy()},
  };
  for (const auto& [label, target] : targets) {
    SCOPED_TRACE(label);
    dialog->setResult(QDialog::Accepted);
    dialog->show();
    ASSERT_TRUE(dialog->isVisible());
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
}

// While a report is built the engine lets events run. The controls that
// start another generation are off meanwhile, and closing the dialog stops
// the run and closes only once the engine has returned.
TEST_F(FormWizardHtml, ClosingDuringAGenerationStopsItFirst) {
  AddTemplate("album.htm", kCoverTemplate);
  auto dialog = Prepared(Album());
  auto* preview = Control<QPushButton>(*dialog, "btnPreview");
  const std::vector<QWidget*> controls = {preview, Control<QPushButton>(*dialog, "ExportNow"),
                                          Control<QPushButton>(*dialog, "BtnRefresh"),
                                          Control<QComboBox>(*dialog, "ComboTemplates")};
  auto* gauge = Control<TPieGauge>(*dialog, "ProgressHTML");
  dialog->show();

  TReportEngine& engine = dialog->Engine();
  auto let_events_run = engine.OnProcessEvents;
  int calls = 0;
  engine.OnProcessEvents = [&] {
    let_events_run();
    if (++calls != 1) return;
    for (QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(engine.IsBusy());
    EXPECT_TRUE(gauge->isVisible());
    dialog->reject();
    // Still open: the engine is below this call.
    EXPECT_TRUE(dialog->isVisible());
  };
  preview->click();

  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(engine.IsBusy());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(TempFile("album_preview.htm")));
  EXPECT_FALSE(gauge->isVisible());
  for (QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

// The opener behind TAudioFile::ShowReportWizard: the charset line the user
// leaves in one report greets the next one of the same run.
TEST_F(FormWizardHtml, ShowReportWizardCarriesTheCharsetLineToTheNextOpening) {
  AddTemplate("album.htm", kCoverTemplate);
  InstallReportWizard();
  TAudioFile owner;

  // Runs act on the dialog once it is up, then closes it with Close.
  struct Seen {
    QString charset;
    int charset_entry = -1;
    QStringList files;
  };
  auto open_and = [&](const std::function<void(TFormWizardHTML&)>& act) {
    Seen seen;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TFormWizardHTML*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen.charset = dialog->CharsetLine();
      seen.charset_entry = Control<QComboBox>(*dialog, "HDefault")->currentIndex();
      for (const std::string& file : dialog->Engine().FAudioFile.FileList) seen.files << QString::fromStdString(file);
      act(*dialog);
      Control<QPushButton>(*dialog, "BT_WizardCSV_Cancel")->click();
    });
    owner.ShowReportWizard();
    QCoreApplication::processEvents();
    return seen;
  };
  auto type_charset = [](const QString& line) {
    return [line](TFormWizardHTML& dialog) { Control<QLineEdit>(dialog, "HCharset")->setText(line); };
  };

  // No files: nothing opens.
  Seen none = open_and([](TFormWizardHTML&) {});
  EXPECT_EQ(none.charset_entry, -1);

  owner.FileList = Album();
  const QString cyrillic = QString::fromStdString(CharsetMetaLine("windows-1251"));
  Seen first = open_and(type_charset(cyrillic));
  EXPECT_EQ(first.charset.toStdString(), IsoMetaLine());
  EXPECT_EQ(first.files.size(), 2);
  EXPECT_EQ(owner.ReportCharset, cyrillic.toStdString());

  // The remembered line comes back, and the list still opens on entry 0.
  Seen second = open_and(type_charset("  <meta charset=\"utf-8\">  "));
  EXPECT_EQ(second.charset, cyrillic);
  EXPECT_EQ(second.charset_entry, 0);

  // Kept as typed, blanks included.
  Seen third = open_and(type_charset(" \t "));
  EXPECT_EQ(third.charset, "  <meta charset=\"utf-8\">  ");
  EXPECT_EQ(owner.ReportCharset, " \t ");

  // An all-blank line is replaced by the first charset's meta line.
  Seen fourth = open_and([](TFormWizardHTML&) {});
  EXPECT_EQ(fourth.charset.toStdString(), IsoMetaLine());
  SetReportWizardOpener(nullptr);
}

}  // namespace

#include "test_form_wizard_html.moc"
