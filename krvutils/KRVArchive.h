#pragma once
// Access to the one process-wide resource archive for File and Image objects: the entry named
// by the object's file name is extracted into it.
#include <string>

class File;
class Image;

bool arc_load(std::string path);  // true when the archive opened
void arc_close();
// Appends the entry's bytes to the file's data and marks it existing; false and exists() false
// when the entry is absent or fails to extract.
bool arc_getFile(File* file);
// Decodes the entry into the image; false when absent, damaged or not a decodable picture.
bool arc_getImage(Image* image);
// Starts decoding the entry on another thread; the next read of it takes the result. False when
// there is no such entry.
bool arc_prefetch(std::string path);
