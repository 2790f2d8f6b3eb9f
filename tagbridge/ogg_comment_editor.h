#pragma once

// OggCommentEditor: rewrites an Ogg file whose first stream is Vorbis with
// a new comment header; the audio packets of that stream are copied with
// their granule positions, the rest of the file page by page. No audio is
// decoded or encoded.

#include <cstdint>
#include <string>
#include <vector>

#include "tagbridge/ogg_header_reader.h"
#include "toolkit/file_io.h"

// The state of one rewrite.
struct EditState {
  OggSync sync;
  OggStream stream;  // first logical stream, decoding side
  VorbisHeaders headers;
  OggInput* input = nullptr;
  int serial = 0;
  std::vector<unsigned char> main_header;      // identification header packet
  std::vector<unsigned char> codebook_header;  // setup header packet
  std::string last_error;
  std::string vendor;
  long previous_block_size = 0;
  bool extra_page = false;
  std::string extra_page_bytes;  // the other stream's page that stopped the copy
  bool end_of_input = false;
  int64_t header_bytes = 0;
};

class OggCommentEditor {
 public:
  // Replaces the comments of the file at path by the entries of list (and
  // its vendor, when not empty). The new file is written to path + ".tmp"
  // (a unique name beside it when that name is taken or too long) and
  // renamed over path in one step, keeping the file's permissions and, where
  // permitted, its owner; on any failure the file at path is unchanged and
  // the temporary file is gone.
  bool Rewrite(const char* path, const OggTagList& list);
  const std::string& LastError() const { return state_.last_error; }

  // Reads the headers into the edit state, keeping copies of the first and
  // third header packets; the bytes after them stay buffered for the copy.
  bool OpenForEdit(OggInput& input);
  // Empties the comment set.
  void ClearComments();
  // Adds one NAME=value entry in local text; a trailing line feed is
  // dropped. False (and nothing added) when the entry has no "=", a name
  // byte outside 0x20..0x7D, or an empty value.
  bool AddComment(std::string entry);
  // Writes the new headers, the audio packets of the first stream and the
  // rest of the file unchanged.
  bool WriteStream(TReplacingFile& output);

  // The next audio packet of the first stream, or false at its end.
  bool FetchNextPacket(ogg_packet& packet);
  // Samples that a packet completes: a quarter of the sum of its block size
  // and the previous one's (overlapping windows); 0 for the first packet.
  int64_t PacketSpan(ogg_packet& packet);
  // The comment header packet of the comment set and vendor, in
  // storage; the packet points into storage.
  static void BuildCommentPacket(const vorbis_comment& vc, const std::string& vendor, ogg_packet& packet,
                                 std::vector<unsigned char>& storage);

  const vorbis_comment& Comments() const { return state_.headers.vc; }

 private:
  bool Fail(const char* message);
  bool WritePage(TReplacingFile& output, const ogg_page& page);
  // Writes bytes of the input that form no page, unchanged.
  bool WriteRaw(TReplacingFile& output, const unsigned char* bytes, size_t len);

  EditState state_;
  bool write_failed_ = false;
};
