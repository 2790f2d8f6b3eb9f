/*
 * Checks how a path splits into folder, name and extension: the folder keeps its trailing slash,
 * the extension comes from the name alone, and empty, slash-only or folder-ending paths leave the
 * missing parts empty.
 */
#include <gtest/gtest.h>

#include "toolkit/path_parts.h"

namespace {

TEST(PathParts, FolderNameAndExtension) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/music/a/song.MP3", "/music/a/", "song.MP3", ".MP3"},
      {"song.ogg", "", "song.ogg", ".ogg"},
      {"/x.mp3/folder", "/x.mp3/", "folder", ""},
      {"/x/.mp3", "/x/", ".mp3", ".mp3"},
      {"/x/archive.tar.gz", "/x/", "archive.tar.gz", ".gz"},
      {"/x/folder/", "/x/folder/", "", ""},
      {"/x/name.", "/x/", "name.", "."},
      {"", "", "", ""},
      {"/", "/", "", ""},
      {"/x/caf\xE9.mp3", "/x/", "caf\xE9.mp3", ".mp3"},
  };
  // Each row goes through all three functions, so a row states the whole split of one path.
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
  }
}

}  // namespace
