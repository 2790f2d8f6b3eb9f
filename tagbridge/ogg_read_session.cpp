#include "tagbridge/ogg_read_session.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tagbridge/ogg_comment_editor.h"

namespace {

// Count zero-terminated entries one after the other, then one more zero.
char* PackComments(const std::vector<std::string>& entries) {
  size_t size = 1;
  for (const std::string& e : entries) size += e.size() + 1;
  char* block = new char[size]();
  char* p = block;
  for (const std::string& e : entries) {
    std::memcpy(p, e.data(), e.size());
    p += e.size() + 1;
  }
  return block;
}

char* CopyText(const std::string& text) {
  char* copy = new char[text.size() + 1]();
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace

void OggReadSession::Begin(const char* path) {
  try {
    // Records of a read that was not ended are no longer reachable by the
    // caller once new ones are current, so they are freed here.
    End();
    header_ = new OggHeaderInfo{};
    tags_ = new OggTagsInfo{};
    Fill(path);
  } catch (...) {
    if (header_ != nullptr) *header_ = OggHeaderInfo{};
    if (tags_ != nullptr) *tags_ = OggTagsInfo{};
  }
}

void OggReadSession::End() {
  if (tags_ != nullptr) {
    delete[] tags_->Comments;
    delete[] tags_->Vendor;
    delete tags_;
    tags_ = nullptr;
  }
  delete header_;
  header_ = nullptr;
}

void OggReadSession::Fill(const char* path) {
  OggTagList tags;
  OggStreamSummary summary;
  if (!ReadOggTags(path, tags, summary)) return;  // both records stay zero

  // The tags record is filled completely before anything is set, so that a
  // failed allocation leaves it empty rather than half filled.
  std::unique_ptr<char[]> comments(tags.Count > 0 ? PackComments(tags.Entries) : nullptr);
  std::unique_ptr<char[]> vendor(tags.Vendor.empty() ? nullptr : CopyText(tags.Vendor));
  tags_->Count = tags.Count;
  tags_->Comments = comments.release();
  tags_->Vendor = vendor.release();

  header_->Valid = 1;
  header_->Channels = summary.Channels;
  header_->SampleRate = summary.SampleRate;
  header_->NominalBitrate = summary.NominalBitrate;
  // Sizes beyond the 32-bit field are shown at its maximum.
  header_->FileSize = summary.FileSize > INT32_MAX ? INT32_MAX : static_cast<int32_t>(summary.FileSize);
  header_->Duration = summary.Duration;
}
