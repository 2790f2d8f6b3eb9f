// velloran: the desktop program. Starts into the main window; files and
// folders named on the command line are added once the window is up. A
// first argument "debug" switches the debug log on instead of naming a file;
// a first argument --help or --version prints and ends without a window, and
// --startup-check starts the window, prints the templates the report would
// list and the folders in use, and quits (to check an installation).

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/form_main.h"
#include "app/icon_provider.h"
#include "report/dialog/report_wizard.h"
#include "report/engine/report_engine.h"
#include "report/engine/templates.h"
#include "toolkit/product.h"
#include "toolkit/program_info.h"
#include "toolkit/temp_files.h"

namespace {

constexpr char kHelp[] = R"(usage: velloran [debug] [FILE|FOLDER]...
       velloran --help | --version | --startup-check

Opens the main window and adds the music files named, folders recursively.

  debug            as the first argument: write the debug log
                   velloran_DEBUG.TXT into the program's data folder.
  --startup-check  open the window, print the templates the report lists and
                   the folders in use, and quit.
  --help           show this help.
  --version        show the program's version.
)";

// What --startup-check prints once the window is up: the folder of the
// shipped data, the folder the program writes to and the templates listed.
void PrintStartupCheck() {
  TReportEngine engine;
  std::printf("data: %s\nwrites: %s\ntemplates:", DataFolder().c_str(), WritableFolder().c_str());
  for (const std::string& name : ListTemplateFiles(engine.TemplateFolders())) std::printf(" %s", name.c_str());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* first = argc > 1 ? argv[1] : "";
  if (std::strcmp(first, "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (std::strcmp(first, "--version") == 0) {
    std::printf("velloran %s\n", kProductVersion);
    return 0;
  }
  const bool startup_check = std::strcmp(first, "--startup-check") == 0;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kProgramTitle));
  // The installed desktop entry's name, so that a desktop matches the
  // window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.velloran.Velloran"));
  QApplication::setWindowIcon(TIconProvider::Icon(QStringLiteral("velloran")));
  SetProgramArguments(argc, argv);
  if (startup_check) SetProgramArguments({});
  // Pictures and previews that earlier runs could not remove.
  RemoveStaleTempFiles();
  SetMessageNotifier([](const std::string& message) {
    QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(kProgramTitle),
                         QString::fromStdString(message), QMessageBox::Ok);
  });
  InstallReportWizard();

  TFormMain window;
  window.show();

  QStringList paths;
  const auto& arguments = ProgramArguments();
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0 && QString::fromStdString(arguments[i]).compare(QStringLiteral("debug"), Qt::CaseInsensitive) == 0)
      continue;
    // Made absolute, so the rows, the viewer and the report's proposed file
    // name do not depend on the folder the program was started from.
    paths << QFileInfo(QFile::decodeName(arguments[i].c_str())).absoluteFilePath();
  }
  if (!paths.isEmpty()) QTimer::singleShot(0, &window, [&window, paths] { window.AddPaths(paths); });

  if (startup_check) {
    QTimer::singleShot(0, &window, [] {
      PrintStartupCheck();
      QApplication::quit();
    });
  }

  int result = app.exec();
  SetMessageNotifier(nullptr);
  return result;
}
