#include "audiofile/audio_file.h"

#include <span>
#include <string_view>

#include "toolkit/file_io.h"
#include "toolkit/text_codec.h"
#include "readers/aac_file.h"
#include "readers/apev2.h"
#include "readers/flac_file.h"
#include "readers/id3v1.h"
#include "readers/id3v2.h"
#include "readers/img_art.h"
#include "readers/mpeg_audio.h"
#include "readers/monkey.h"
#include "readers/mpeg_plus.h"
#include "readers/ogg_file.h"
#include "readers/wma_file.h"
#include "readers/mp4_file.h"
#include "readers/opus_file.h"

// Which tag a type's rows are coloured by and its report is named from.
enum class TTagRule : uint8_t {
  None,        // the format carries no tag the program reads
  OwnTag,      // the format's own tag (Tags.HasTagV1): Vorbis comments, ASF attributes, APEv2
  PreferredId3,  // the ID3 tag of the preference
  // FLAC: its Vorbis comments when they stand in for a missing preferred ID3
  // tag, else the preferred ID3 tag.
  ShownOrPreferredId3,
};

// One row of the type table: all that the program knows of a format outside
// its readers and loaders. Rows are compared in table order.
struct TAudioFile::TTypeRow {
  TAudioType Type = atUnknown;
  // With the ID3v1 preference, when that changes the type (MPEG: atMP3v1).
  TAudioType TypeV1 = atUnknown;
  // Lower case, dot included, separated by one space.
  std::string_view Extensions;
  // The File Type column; empty: the extension in capitals.
  std::string_view DisplayName;
  TIconFamily IconFamily = TIconFamily::Unknown;
  TTagRule PreferredTag = TTagRule::None;
  TLoader StreamLoader = nullptr;
  // Null for a format with one combined loader.
  TLoader TagLoader = nullptr;
  // The loader's library opens the file by its name (Ogg, Windows Media).
  bool OwnOpen = false;
  // The tag loader needs what the stream loader read: a FLAC file without
  // the preferred ID3 tag shows the comments of its metadata blocks.
  bool TagAfterStream = false;
};

namespace {
constexpr size_t kMaxExtension = 6;
constexpr size_t kMinNameLength = 5;
// The ends of the file read at once for all readers of a load: at the start
// enough for an ID3v2 header and the first MPEG block of an untagged file;
// at the end the ID3v1 tag, an APE footer, and the last MPEG block before
// the ID3v1 tag, where encoders leave their name.
constexpr size_t kHeadBytes = 4096;
constexpr size_t kTailBytes = 4096;

// Closes the shared file however a load ends.
struct TCloseOnExit {
  TFile& File;
  ~TCloseOnExit() { File.Close(); }
};
}  // namespace

// The type table. The tag of MPEG, AAC and FLAC follows the ID3 preference,
// through LoadPreferredID3. A new format adds its row at the end.
std::span<const TAudioFile::TTypeRow> TAudioFile::TypeRows() {
  using enum TIconFamily;
  using enum TTagRule;
  static const TTypeRow kRows[] = {
      {.Type = atMP3v2, .TypeV1 = atMP3v1, .Extensions = ".mp3 .mp2 .mp1", .DisplayName = "",
       .IconFamily = Id3, .PreferredTag = PreferredId3,
       .StreamLoader = &TAudioFile::LoadMpeg, .TagLoader = &TAudioFile::LoadPreferredID3},
      {.Type = atOGG, .Extensions = ".ogg .oga", .DisplayName = "OGG",
       .IconFamily = Ogg, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadOgg},
      {.Type = atWMA, .Extensions = ".wma", .DisplayName = "WMA",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .OwnOpen = true},
      {.Type = atWMV, .Extensions = ".wmv", .DisplayName = "WMV",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .OwnOpen = true},
      {.Type = atASF, .Extensions = ".asf", .DisplayName = "ASF",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .OwnOpen = true},
      {.Type = atAPE, .Extensions = ".ape", .DisplayName = "APE",
       .IconFamily = Ape, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMonkey, .TagLoader = &TAudioFile::LoadApeTag},
      {.Type = atMPC, .Extensions = ".mpc", .DisplayName = "MPC",
       .IconFamily = Ape, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMpc, .TagLoader = &TAudioFile::LoadApeTag},
      {.Type = atAAC, .Extensions = ".aac", .DisplayName = "AAC",
       .IconFamily = Id3, .PreferredTag = PreferredId3,
       .StreamLoader = &TAudioFile::LoadAac, .TagLoader = &TAudioFile::LoadPreferredID3},
      {.Type = atFLAC, .Extensions = ".flac", .DisplayName = "FLAC",
       .IconFamily = Id3, .PreferredTag = ShownOrPreferredId3,
       .StreamLoader = &TAudioFile::LoadFlac, .TagLoader = &TAudioFile::LoadFlacTag, .TagAfterStream = true},
      {.Type = atMP4, .Extensions = ".m4a .m4b .m4p .m4r .mp4 .m4v .3gp .3g2", .DisplayName = "MP4",
       .IconFamily = Mp4, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMp4},
      {.Type = atOPUS, .Extensions = ".opus", .DisplayName = "OPUS",
       .IconFamily = Ogg, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadOgg},
  };
  return kRows;
}

namespace {
// Calls visit with each extension of a row's list until it gives true.
template <class TVisit>
bool AnyExtension(std::string_view list, TVisit visit) {
  while (!list.empty()) {
    size_t space = list.find(' ');
    if (visit(list.substr(0, space))) return true;
    list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
  }
  return false;
}
}  // namespace

const TAudioFile::TTypeRow* TAudioFile::FindTypeRow(const std::string& extension) {
  for (const TTypeRow& row : TypeRows())
    if (AnyExtension(row.Extensions, [&](std::string_view known) { return known == extension; })) return &row;
  return nullptr;
}

const TAudioFile::TTypeRow* TAudioFile::RowOfType(TAudioType type) {
  if (type == atUnknown) return nullptr;
  for (const TTypeRow& row : TypeRows())
    if (row.Type == type || row.TypeV1 == type) return &row;
  return nullptr;
}

std::vector<std::string> KnownExtensions() {
  std::vector<std::string> extensions;
  for (const TAudioFile::TTypeRow& row : TAudioFile::TypeRows())
    AnyExtension(row.Extensions, [&](std::string_view extension) {
      extensions.emplace_back(extension);
      return false;
    });
  return extensions;
}

std::string FileTypeName(TAudioType type, std::string_view fileName) {
  const TAudioFile::TTypeRow* row = TAudioFile::RowOfType(type);
  if (row == nullptr) return {};
  if (!row->DisplayName.empty()) return std::string(row->DisplayName);
  std::string name;
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return name;
  for (char c : fileName.substr(dot + 1)) name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  return name;
}

TIconFamily RowIconFamily(TAudioType type) {
  const TAudioFile::TTypeRow* row = TAudioFile::RowOfType(type);
  return row == nullptr ? TIconFamily::Unknown : row->IconFamily;
}

TAudioFile::TAudioFile()
    : FID3v1(std::make_unique<TID3v1>()),
      FID3v2(std::make_unique<TDID3v2>()),
      FMPEGaudio(std::make_unique<TMPEGaudio>()),
      FImgArt(std::make_unique<TImgArt>()),
      FAPEv2(std::make_unique<TDAPEv2>()),
      FMPEGplus(std::make_unique<TMPEGplus>()),
      FMonkey(std::make_unique<TMonkeyFile>()),
      FFLAC(std::make_unique<TFLACfile>()),
      FAAC(std::make_unique<TAACfile>()),
      FOGG(std::make_unique<TOGGFile>()),
      FWMA(std::make_unique<TWMAFile>()),
      FMP4(std::make_unique<TMP4file>()),
      FOpus(std::make_unique<TOpusFile>()) {
  FDebuger.StartCheck();
  ResetValues();
}

TAudioFile::~TAudioFile() = default;

std::string TAudioFile::GetFileExt() const {
  size_t slash = FileName.rfind('/');
  size_t dot = FileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return FCase.LowerCaseText(std::string_view(FileName).substr(dot));
}

// The row of FileName's extension (its first 6 characters), or null; names
// shorter than 5 characters have no type.
const TAudioFile::TTypeRow* TAudioFile::TypeRowOfName() const {
  if (Utf8Length(FileName) < kMinNameLength) return nullptr;
  return FindTypeRow(Utf8Left(GetFileExt(), kMaxExtension));
}

TAudioType TAudioFile::TypeOfRow(const TTypeRow* row) const {
  if (row == nullptr) return atUnknown;
  return PreferredTag == 1 && row->TypeV1 != atUnknown ? row->TypeV1 : row->Type;
}

TAudioType TAudioFile::DetectFileType() const { return TypeOfRow(TypeRowOfName()); }

std::string TAudioFile::GetShortFileName() const {
  size_t slash = FileName.rfind('/');
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

void TAudioFile::SetPreferredTag(int version) { PreferredTag = version == 1 ? 1 : 2; }

bool TAudioFile::HasPreferredTag() const {
  const TTypeRow* row = RowOfType(FileType);
  if (row == nullptr) return false;
  switch (row->PreferredTag) {
    case TTagRule::None:
      return false;
    case TTagRule::OwnTag:
      return Tags.HasTagV1;
    case TTagRule::ShownOrPreferredId3:
      if (FOwnTagShown) return true;
      [[fallthrough]];
    case TTagRule::PreferredId3: {
      // A type that follows the preference tells it; the others ask for it.
      bool v1 = row->TypeV1 != atUnknown ? FileType == row->TypeV1 : PreferredTag == 1;
      return v1 ? Tags.HasTagV1 : Tags.HasTagV2;
    }
  }
  return false;
}

std::string TAudioFile::GetReportName(const std::string& path) {
  FileName = path;
  LoadFile();
  if (!HasPreferredTag()) return "Untitled";
  return TrimControls(Tags.Year + " " + Tags.Album);
}

namespace {
TReportWizardOpener& ReportWizardOpener() {
  static TReportWizardOpener opener;
  return opener;
}
}  // namespace

void SetReportWizardOpener(TReportWizardOpener opener) { ReportWizardOpener() = std::move(opener); }

void TAudioFile::ShowReportWizard() {
  if (FileList.empty() || !ReportWizardOpener()) return;
  ReportWizardOpener()(*this);
}

void TAudioFile::ResetValues() {
  Tags = TTagFull{};
  Stream = TMpegTotal{};
  FPictureOffset = -1;
  FOwnTagShown = false;
}

bool TAudioFile::LoadFile() {
  ResetValues();
  const TTypeRow* row = TypeRowOfName();
  FileType = TypeOfRow(row);
  if (row == nullptr) return false;
  // One open per load: the readers share FFile, and their first looks at
  // the start and the end of the file come from one read of each.
  TCloseOnExit close{FFile};
  if (row->OwnOpen) {
    if (!IsRegularFile(FileName)) return false;
  } else {
    if (!FFile.Open(FileName)) return false;
    FFile.ReadEnds(kHeadBytes, kTailBytes);
  }
  // The tag loader goes first: the stream of a tagged file starts right
  // after its ID3v2 tag, and the stream reader then finds its first bytes
  // in what the tag reader read ahead. Neither touches the other's record.
  // FLAC's tag loader goes last, as it may show what the stream reader found.
  if (row->TagLoader != nullptr && !row->TagAfterStream) (this->*row->TagLoader)();
  bool result = row->StreamLoader != nullptr && (this->*row->StreamLoader)();
  if (row->TagLoader != nullptr && row->TagAfterStream) (this->*row->TagLoader)();
  if (!Tags.PictureData.empty()) Tags.PictureSize = static_cast<int64_t>(Tags.PictureData.size());
  return result;
}

bool TAudioFile::LoadPreferredID3() { return PreferredTag == 1 ? LoadID3v1() : LoadID3v2(); }

void TAudioFile::SetTrack(const std::string& track) {
  Tags.TrackText = Utf8Left(track, kTrackTextLimit);
  Tags.TrackNumber = ParseTrackNumber(track);
}
