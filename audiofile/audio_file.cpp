#include "audiofile/audio_file.h"

#include <span>
#include <string_view>

#include "toolkit/asf_guid.h"
#include "toolkit/file_io.h"
#include "toolkit/temp_files.h"
#include "toolkit/path_parts.h"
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
#include "readers/tag_location.h"
#include "readers/mp4_file.h"
#include "readers/ogg_flac_file.h"
#include "readers/opus_file.h"
#include "readers/speex_file.h"

// Which tag a type's rows are coloured by and its report is named from.
enum class TTagRule : uint8_t {
  None,        // the format carries no tag the program reads
  OwnTag,      // the format's own tag (Tags.HasTagV1): Vorbis comments, ASF attributes, APEv2
  PreferredId3,  // the ID3 tag of the preference
  // FLAC: its Vorbis comments when they stand in for a missing preferred ID3
  // tag, else the preferred ID3 tag.
  ShownOrPreferredId3,
  // Formats that carry an ID3v2 tag and no ID3v1 tag to prefer (WAV, AIFF,
  // DSD, TTA): the ID3v2 tag whatever the preference, else their own texts
  // (Tags.HasTagV1).
  Id3v2OrOwnTag,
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
  // The tag loader needs what the stream loader read: a FLAC file without
  // the preferred ID3 tag shows the comments of its metadata blocks.
  bool TagAfterStream = false;
  // The bytes every file of the format begins with (after an ID3v2 tag, if
  // any), at SignatureAt; alternatives separated by "|". Empty for formats
  // without one (MPEG audio, raw AAC). A file of a known extension that
  // begins with another row's signature is loaded as that format.
  std::string_view Signatures = {};
  uint8_t SignatureAt = 0;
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
       .StreamLoader = &TAudioFile::LoadOgg, .Signatures = "OggS"},
      {.Type = atWMA, .Extensions = ".wma", .DisplayName = "WMA",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .Signatures = AsfGuidBytes(kAsfHeaderObject)},
      {.Type = atWMV, .Extensions = ".wmv", .DisplayName = "WMV",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .Signatures = AsfGuidBytes(kAsfHeaderObject)},
      {.Type = atASF, .Extensions = ".asf", .DisplayName = "ASF",
       .IconFamily = Wma, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadWma, .Signatures = AsfGuidBytes(kAsfHeaderObject)},
      {.Type = atAPE, .Extensions = ".ape", .DisplayName = "APE",
       .IconFamily = Ape, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMonkey, .TagLoader = &TAudioFile::LoadApeTag, .Signatures = "MAC "},
      {.Type = atMPC, .Extensions = ".mpc", .DisplayName = "MPC",
       .IconFamily = Ape, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMpc, .TagLoader = &TAudioFile::LoadApeTag, .Signatures = "MPCK|MP+"},
      {.Type = atAAC, .Extensions = ".aac", .DisplayName = "AAC",
       .IconFamily = Id3, .PreferredTag = PreferredId3,
       .StreamLoader = &TAudioFile::LoadAac, .TagLoader = &TAudioFile::LoadPreferredID3},
      {.Type = atFLAC, .Extensions = ".flac", .DisplayName = "FLAC",
       .IconFamily = Id3, .PreferredTag = ShownOrPreferredId3,
       .StreamLoader = &TAudioFile::LoadFlac, .TagLoader = &TAudioFile::LoadFlacTag, .TagAfterStream = true,
       .Signatures = "fLaC"},
      {.Type = atWAV, .Extensions = ".wav", .DisplayName = "WAV",
       .IconFamily = Id3, .PreferredTag = Id3v2OrOwnTag, .StreamLoader = &TAudioFile::LoadWav,
       .Signatures = "RIFF|RF64|BW64"},
      {.Type = atAIFF, .Extensions = ".aif .aiff .aifc", .DisplayName = "AIFF",
       .IconFamily = Id3, .PreferredTag = Id3v2OrOwnTag, .StreamLoader = &TAudioFile::LoadAiff,
       .Signatures = "FORM"},
      {.Type = atWavPack, .Extensions = ".wv", .DisplayName = "WavPack",
       .IconFamily = Ape, .PreferredTag = OwnTag, .StreamLoader = &TAudioFile::LoadWavPack,
       .Signatures = "wvpk"},
      {.Type = atTTA, .Extensions = ".tta", .DisplayName = "TTA",
       .IconFamily = Id3, .PreferredTag = Id3v2OrOwnTag, .StreamLoader = &TAudioFile::LoadTta,
       .Signatures = "TTA1"},
      {.Type = atDSF, .Extensions = ".dsf", .DisplayName = "DSF",
       .IconFamily = Id3, .PreferredTag = Id3v2OrOwnTag, .StreamLoader = &TAudioFile::LoadDsf,
       .Signatures = "DSD "},
      {.Type = atDFF, .Extensions = ".dff", .DisplayName = "DFF",
       .IconFamily = Id3, .PreferredTag = Id3v2OrOwnTag, .StreamLoader = &TAudioFile::LoadDff,
       .Signatures = "FRM8"},
      {.Type = atMP4, .Extensions = ".m4a .m4b .m4p .m4r .mp4 .m4v .3gp .3g2", .DisplayName = "MP4",
       .IconFamily = Mp4, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadMp4, .Signatures = "ftyp", .SignatureAt = 4},
      {.Type = atOPUS, .Extensions = ".opus", .DisplayName = "OPUS",
       .IconFamily = Ogg, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadOgg, .Signatures = "OggS"},
      {.Type = atSpeex, .Extensions = ".spx", .DisplayName = "SPEEX",
       .IconFamily = Ogg, .PreferredTag = OwnTag,
       .StreamLoader = &TAudioFile::LoadOgg, .Signatures = "OggS"},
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
  // A file found to be of the type under another extension (an MP3 saved
  // as ".m4a") is named by the type's first extension.
  size_t dot = fileName.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!AnyExtension(row->Extensions, [&](std::string_view known) { return known == lower; }))
    extension = row->Extensions.substr(0, row->Extensions.find(' '));
  return UpperAscii(extension.substr(extension.empty() ? 0 : 1));
}

TIconFamily RowIconFamily(TAudioType type) {
  const TAudioFile::TTypeRow* row = TAudioFile::RowOfType(type);
  return row == nullptr ? TIconFamily::Unknown : row->IconFamily;
}

TAudioFile::TAudioFile(TDebugStart start)
    : FID3v1(std::make_unique<TID3v1>()),
      FID3v2(std::make_unique<TDID3v2>()),
      FMPEGaudio(std::make_unique<TMPEGaudio>()),
      FImgArt(std::make_unique<TImgArt>()),
      FAPEv2(std::make_unique<TDAPEv2>()),
      FMPEGplus(std::make_unique<TMPEGplus>()),
      FMonkey(std::make_unique<TMonkeyFile>()),
      FFLAC(std::make_unique<TFLACfile>()),
      FAAC(std::make_unique<TAACfile>()),
      FOGG(std::make_unique<TOGGFile>(FTagBridge)),
      FWMA(std::make_unique<TWMAFile>(FTagBridge)),
      FMP4(std::make_unique<TMP4file>()),
      FOpus(std::make_unique<TOpusFile>()),
      FOggFlac(std::make_unique<TOggFlacFile>()),
      FSpeex(std::make_unique<TSpeexFile>()) {
  FDebuger.StartCheck(start);
  ResetValues();
}

TAudioFile::~TAudioFile() = default;

std::string TAudioFile::GetFileExt() const { return FCase.LowerCaseText(ExtensionOf(FileName)); }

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

std::string TAudioFile::GetShortFileName() const { return NameOf(FileName); }

void TAudioFile::SetPreferredTag(int version) { PreferredTag = version == 1 ? 1 : 2; }

bool TAudioFile::HasPreferredTag() const {
  const TTypeRow* row = RowOfType(FileType);
  if (row == nullptr) return false;
  switch (row->PreferredTag) {
    case TTagRule::None:
      return false;
    case TTagRule::OwnTag:
      return Tags.HasTagV1;
    case TTagRule::Id3v2OrOwnTag:
      return Tags.HasTagV2 || Tags.HasTagV1;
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
  PictureNote.clear();
}

bool TAudioFile::LoadFile() {
  ResetValues();
  const TTypeRow* row = TypeRowOfName();
  FileType = TypeOfRow(row);
  if (row == nullptr) return false;
  // One open per load: the readers share FFile, and their first looks at
  // the start and the end of the file come from one read of each. Formats
  // whose library opens the file by name are opened too, for the look at
  // their first bytes.
  TCloseOnExit close{FFile};
  if (!FFile.Open(FileName)) return false;
  FFile.ReadEnds(kHeadBytes, kTailBytes);
  // Many files are misnamed (an M4A saved as ".mp3"): a file that begins
  // with another format's signature is read as that format, before any
  // reader searches it for frames of its own.
  const TTypeRow* signed_row = RowOfContent(row);
  if (signed_row != nullptr) row = signed_row;
  FileType = TypeOfRow(row);
  bool result = RunLoaders(*row);
  // A file without any signature (MPEG audio, raw AAC) under another
  // extension: when that extension's loader finds no stream and the file
  // begins with an ID3v2 tag or an MPEG or ADTS frame, it is read as that.
  if (!Stream.Valid && signed_row == nullptr) {
    const TTypeRow* mpeg = RowOfFrames();
    if (mpeg != nullptr && mpeg != row) {
      ResetValues();
      FileType = TypeOfRow(mpeg);
      result = RunLoaders(*mpeg);
    }
  }
  return result;
}

bool TAudioFile::RunLoaders(const TTypeRow& row) {
  // The tag loader goes first: the stream of a tagged file starts right
  // after its ID3v2 tag, and the stream reader then finds its first bytes
  // in what the tag reader read ahead. Neither touches the other's record.
  // FLAC's tag loader goes last, as it may show what the stream reader found.
  if (row.TagLoader != nullptr && !row.TagAfterStream) (this->*row.TagLoader)();
  bool result = row.StreamLoader != nullptr && (this->*row.StreamLoader)();
  if (row.TagLoader != nullptr && row.TagAfterStream) (this->*row.TagLoader)();
  if (!Tags.PictureData.empty()) Tags.PictureSize = static_cast<int64_t>(Tags.PictureData.size());
  if (Tags.HasPicture && Tags.PictureSize > TImgArt::kLargestPicture) {
    PictureNote = "picture of " + std::to_string(Tags.PictureSize) + " bytes left out: larger than " +
                  std::to_string(TImgArt::kLargestPicture) + " bytes";
    Tags.HasPicture = false;
    Tags.PictureData.clear();
    FPictureOffset = -1;
  }
  return result;
}

namespace {
// The bytes a signature check looks at: the longest signature (the ASF
// GUID) at the furthest place (MP4's "ftyp" at 4) fits.
constexpr size_t kSignatureSpan = 32;

// Whether one of a row's signatures lies at "at" of the bytes.
bool HasSignature(std::string_view bytes, std::string_view signatures, uint8_t at) {
  while (!signatures.empty()) {
    size_t bar = signatures.find('|');
    std::string_view one = signatures.substr(0, bar);
    if (bytes.size() >= at + one.size() && bytes.substr(at, one.size()) == one) return true;
    signatures = bar == std::string_view::npos ? std::string_view() : signatures.substr(bar + 1);
  }
  return false;
}
}  // namespace

const TAudioFile::TTypeRow* TAudioFile::RowOfContent(const TTypeRow* named) const {
  // At the start, and behind an ID3v2 tag, where taggers put one in front
  // of FLAC, Monkey's Audio and Musepack files too. The bytes at each place
  // are read once for every row.
  int64_t id3v2 = GetID3v2Size(FFile);
  std::string bytes;
  for (int64_t pos : {int64_t{0}, id3v2}) {
    if (pos != 0 && id3v2 == 0) break;
    if (!FFile.ReadAt(pos, kSignatureSpan, bytes)) return nullptr;
    if (!named->Signatures.empty() && HasSignature(bytes, named->Signatures, named->SignatureAt)) return named;
    for (const TTypeRow& row : TypeRows())
      if (!row.Signatures.empty() && HasSignature(bytes, row.Signatures, row.SignatureAt)) return &row;
  }
  return nullptr;
}

// MPEG audio and ADTS frame headers begin with 11 or 12 set bits; the two
// layer bits are 00 only for ADTS.
const TAudioFile::TTypeRow* TAudioFile::RowOfFrames() const {
  std::string head;
  if (!FFile.ReadExact(0, 3, head)) return nullptr;
  if (head == "ID3") return RowOfType(atMP3v2);
  uint8_t b0 = static_cast<uint8_t>(head[0]);
  uint8_t b1 = static_cast<uint8_t>(head[1]);
  if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return nullptr;
  return (b1 & 0xF6) == 0xF0 ? RowOfType(atAAC) : RowOfType(atMP3v2);
}

bool TAudioFile::LoadPreferredID3() { return PreferredTag == 1 ? LoadID3v1() : LoadID3v2(); }

void TAudioFile::SetStreamBasics(int32_t fileSizeKB, uint32_t seconds) {
  Stream.Valid = true;
  Stream.FileSizeKB = fileSizeKB;
  Stream.Duration = seconds;
  Stream.DurationText = FStrTools.FormatDuration(seconds, ":");
}

void TAudioFile::SetTrack(const std::string& track) {
  Tags.TrackText = Utf8Left(track, kTrackTextLimit);
  Tags.TrackNumber = ParseTrackNumber(track);
}
