#pragma once

// TAudioFile: the program's one gateway to audio files. The caller sets
// FileName and calls LoadFile; the object picks the format from the
// extension, runs that format's stream loader and tag loader, and fills the
// two records every format fills alike. It keeps no cache: every LoadFile
// reads the file again, and replaces both records completely.
//
// All text is UTF-8; FileName is the path as the file system spells it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audiofile/debuger.h"
#include "audiofile/orva_bridge.h"
#include "toolkit/file_io.h"
#include "toolkit/str_tools.h"

class TID3v1;
class TDID3v2;
class TMPEGaudio;
class TImgArt;
class TDAPEv2;
class TMonkeyFile;
class TMPEGplus;
class TFLACfile;
class TAACfile;
class TOGGFile;
class TWMAFile;
class TMP4file;
class TOpusFile;
class TOggFlacFile;
class TSpeexFile;
class TTempFile;
struct TReaderTags;

// The file type, found from the extension (and the ID3 preference for MPEG).
// A new format takes the next free value and its row in the type table
// (audio_file.cpp); the values are written in the JSON lines, so none moves.
enum TAudioType : uint8_t {
  atUnknown = 0,
  atMP3v1 = 1,
  atMP3v2 = 2,
  atOGG = 3,
  atWMA = 4,
  atWMV = 5,
  atASF = 6,
  atAPE = 7,
  atMPC = 8,
  atAAC = 9,
  atFLAC = 10,
  atWAV = 11,
  atAIFF = 12,
  atWavPack = 13,
  atTTA = 14,
  atDSF = 15,
  atDFF = 16,
  atMP4 = 17,
  atOPUS = 18,
  atSpeex = 19,
};

// The row icon a type shows in the tracklist, in one of two or four forms
// by the tags the file holds.
enum class TIconFamily : uint8_t {
  Unknown,
  Id3,  // both, none, only ID3v1, only ID3v2
  Ogg,  // own tag or none
  Wma,  // own tag or none
  Ape,  // own tag or none
  Mp4,  // own tag or none
};

// What the type table says of a type, for the views. The name of the File
// Type column: the row's display name, or the extension of fileName in
// capitals for a format that names its kind by the extension (MPEG layers:
// MP3, MP2, MP1); empty for atUnknown.
std::string FileTypeName(TAudioType type, std::string_view fileName);
TIconFamily RowIconFamily(TAudioType type);
// Every extension LoadFile reads, lower case with its dot, in table order.
std::vector<std::string> KnownExtensions();

// Tag values of the loaded file.
struct TTagFull {
  std::string Album;
  std::string Artist;
  std::string Band;
  int32_t BPM = 0;
  std::string Comment;
  std::string Composer;
  std::string Conductor;
  std::string Copyright;
  std::string ContentGroup;
  std::string PictureData;  // the raw picture block as the tag reader delivers it (bytes, not text)
  int64_t PictureSize = 0;  // its length, also when its bytes were left unread (see ReadPictures)
  bool HasPicture = false;
  bool HasLyrics = false;
  // ID3v1; for Ogg and Windows Media, and FLAC shown by its comments, the
  // file's own tag; for APE and MPC the APEv2 tag.
  bool HasTagV1 = false;
  bool HasTagV2 = false;  // ID3v2
  std::string Genre;
  std::string Language;
  std::string Link;
  std::string Lyricist;
  std::string Lyrics;
  std::string OrigAlbum;
  std::string OrigArtist;
  std::string OrigLyricist;
  std::string RecordDate;
  std::string Remixed;
  std::string Subtitle;
  std::string Title;
  int32_t TrackNumber = 0;
  std::string TrackText;  // at most 12 characters
  std::string TagVersion;
  std::string Year;

  friend bool operator==(const TTagFull&, const TTagFull&) = default;
};

// Stream values of the loaded file.
struct TMpegTotal {
  uint32_t BitRate = 0;  // kbit/s; for lossless formats the average over the audio data
  // Bits per sample of formats that store samples at a fixed depth (lossless
  // and PCM); 0 for formats that have none.
  uint32_t BitsPerSample = 0;
  std::string ChannelMode;
  std::string Encoder;
  bool Valid = false;  // the stream values could be read; the tracklist takes only such files
  int32_t FileSizeKB = 0;
  uint32_t SampleRate = 0;
  uint32_t Duration = 0;  // whole seconds
  std::string DurationText;

  friend bool operator==(const TMpegTotal&, const TMpegTotal&) = default;
};

class TAudioFile;

// The core knows no widgets, so the report dialog is opened through a
// process-wide function that the window program registers at start-up.
// Without one, ShowReportWizard does nothing.
using TReportWizardOpener = std::function<void(TAudioFile&)>;
void SetReportWizardOpener(TReportWizardOpener opener);

// The longest TrackText, in characters.
constexpr size_t kTrackTextLimit = 12;

class TAudioFile {
 public:
  std::string FileName;
  TAudioType FileType = atUnknown;
  uint8_t PreferredTag = 1;
  TTagFull Tags;
  TMpegTotal Stream;
  std::vector<std::string> FileList;  // full paths chosen for a report, in report order
  std::string ReportCharset;          // the report dialog's charset line as it last closed
  // Why the last loaded file's embedded picture is not shown (too large),
  // or empty.
  std::string PictureNote;
  // When false, LoadFile leaves the bytes of an ID3v2 picture unread where
  // it can (Tags.PictureSize still tells its length, Tags.HasPicture that it
  // is there) and ExtractPicture reads them when asked. For callers that show
  // no picture, such as a listing of many files.
  bool ReadPictures = true;

  explicit TAudioFile(TDebugStart start = TDebugStart::Announce);
  ~TAudioFile();
  TAudioFile(const TAudioFile&) = delete;
  TAudioFile& operator=(const TAudioFile&) = delete;

  // Loads FileName into Tags and Stream. The result is the stream loader's;
  // callers look at Stream.Valid and the tag flags rather than at it.
  bool LoadFile();
  // The type of FileName under the current PreferredTag; changes nothing.
  TAudioType DetectFileType() const;
  // The lower-case extension of FileName, dot included, or empty.
  std::string GetFileExt() const;
  // FileName without its folder.
  std::string GetShortFileName() const;
  // 1 for version 1; any other value means 2.
  void SetPreferredTag(int version);
  // Whether the last loaded file has the tag that counts for its type.
  bool HasPreferredTag() const;
  // Loads path and proposes a report name: "Year Album" trimmed when the
  // preferred tag is there (possibly empty), else "Untitled".
  std::string GetReportName(const std::string& path);
  // Writes the embedded picture of the last loaded file to a file of its
  // own in the program's temp folder, named uniquely for this process and
  // run, and gives its path, or empty. The file stays until the next
  // ExtractPicture, DropExtractedPicture or the end of this object. A
  // picture over TImgArt::kLargestPicture is never written. Throws
  // TVelloranError when the file cannot be written.
  std::string ExtractPicture();
  void DropExtractedPicture();
  // Clears Tags and Stream.
  void ResetValues();
  // Opens the report dialog for FileList, modally, through the opener the
  // window program registered; does nothing when FileList is empty.
  void ShowReportWizard();

  TDebuger& Debuger() { return FDebuger; }
  const TCase& Case() const { return FCase; }
  const TFileTools& FileTools() const { return FFileTools; }
  const TStrTools& StrTools() const { return FStrTools; }

 private:
  using TLoader = bool (TAudioFile::*)();
  struct TTypeRow;
  friend std::string FileTypeName(TAudioType type, std::string_view fileName);
  friend TIconFamily RowIconFamily(TAudioType type);
  friend std::vector<std::string> KnownExtensions();
  static std::span<const TTypeRow> TypeRows();
  static const TTypeRow* FindTypeRow(const std::string& extension);
  static const TTypeRow* RowOfType(TAudioType type);
  const TTypeRow* TypeRowOfName() const;
  // The row of the format whose signature the open file begins with (named
  // when its own is there), or null when it begins with none.
  const TTypeRow* RowOfContent(const TTypeRow* named) const;
  // The MPEG or AAC row when the open file begins with an ID3v2 tag or a
  // frame header, else null.
  const TTypeRow* RowOfFrames() const;
  // The row's tag and stream loaders in their order; the stream loader's result.
  bool RunLoaders(const TTypeRow& row);
  TAudioType TypeOfRow(const TTypeRow* row) const;

  // Stream loaders fill only Stream, tag loaders only Tags.
  bool LoadMpeg();
  bool LoadID3v1();
  bool LoadID3v2();
  // The ID3v2 tag that starts at offset and ends within length bytes (a
  // chunk of a WAV, AIFF or DSD file), whatever the ID3 preference.
  bool LoadID3v2At(int64_t offset, int64_t length);
  // LoadID3v1 or LoadID3v2 by PreferredTag: the tag loader of MPEG, AAC and FLAC.
  bool LoadPreferredID3();
  bool LoadApeTag();
  bool LoadMonkey();
  bool LoadMpc();
  bool LoadFlac();
  // The preferred ID3 tag, else the file's own comments and picture.
  bool LoadFlacTag();
  bool LoadAac();
  // The reader of an Ogg file by the codec of its first stream: Opus, else
  // Vorbis through the tag bridge library.
  bool LoadOgg();
  bool LoadVorbis();
  bool LoadOpus();
  bool LoadOggFlac();
  bool LoadSpeex();
  // The stream values of a FLAC stream, native or in Ogg.
  void SetFlacStream(const TFLACfile& flac);
  bool LoadWma();
  // Uncompressed and lossless formats, stream and tags in one pass
  // (load_lossless.cpp).
  bool LoadWav();
  bool LoadAiff();
  bool LoadWavPack();
  bool LoadTta();
  bool LoadDsf();
  bool LoadDff();
  bool LoadMp4();

  // A format's own tag into Tags (Ogg, FLAC's comments, Windows Media, APEv2).
  void CopyReaderTags(const TReaderTags& reader);
  // The stream values every stream loader fills alike: the stream is valid,
  // its file size in kilobytes, its play time in whole seconds and as text.
  void SetStreamBasics(int32_t fileSizeKB, uint32_t seconds);
  // Fills TrackText (its first 12 characters) and TrackNumber from a track text.
  void SetTrack(const std::string& track);

  TDebuger FDebuger;
  TCase FCase;
  TFileTools FFileTools;
  TStrTools FStrTools;
  // The file being loaded, open only during LoadFile and shared by the
  // readers of that load; kept so that its buffers serve every load.
  TFile FFile;
  // Where the unread picture of the last loaded file lies, or -1.
  int64_t FPictureOffset = -1;
  // The file the last ExtractPicture wrote.
  std::unique_ptr<TTempFile> FExtracted;
  // The loaded file shows its own tag in place of a missing preferred ID3
  // tag (FLAC's Vorbis comments).
  bool FOwnTagShown = false;
  // The Ogg and Windows Media readers' way to the tag library.
  TOrvaTagBridge FTagBridge;
  // The format readers, created once and reused for every file.
  std::unique_ptr<TID3v1> FID3v1;
  std::unique_ptr<TDID3v2> FID3v2;
  std::unique_ptr<TMPEGaudio> FMPEGaudio;
  std::unique_ptr<TImgArt> FImgArt;
  std::unique_ptr<TDAPEv2> FAPEv2;
  std::unique_ptr<TMPEGplus> FMPEGplus;
  std::unique_ptr<TMonkeyFile> FMonkey;
  std::unique_ptr<TFLACfile> FFLAC;
  std::unique_ptr<TAACfile> FAAC;
  std::unique_ptr<TOGGFile> FOGG;
  std::unique_ptr<TWMAFile> FWMA;
  std::unique_ptr<TMP4file> FMP4;
  std::unique_ptr<TOpusFile> FOpus;
  std::unique_ptr<TOggFlacFile> FOggFlac;
  std::unique_ptr<TSpeexFile> FSpeex;
};
