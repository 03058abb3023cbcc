// The online client's porting layer: text, memory, files, time and trace output as flat functions,
// and the 6-bit request encoding. Used by the sockets, HTTP, web components and the multiplayer manager.
#pragma once

#include <cstddef>

// --- Texts and numbers: the standard functions of the same name in lower case. ---
int XP_API_STRLEN(const char* text);
char* XP_API_STRCPY(char* target, const char* source);
char* XP_API_STRNCPY(char* target, const char* source, int count);
char* XP_API_STRCAT(char* target, const char* source);
int XP_API_STRCMP(const char* a, const char* b);
int XP_API_STRNCMP(const char* a, const char* b, int count);
char* XP_API_STRSTR(const char* text, const char* part);
int XP_API_ATOI(const char* text);
double XP_API_ATOF(const char* text);

// Direction 1: the first c in text; any other direction: the last. Null when absent.
char* XP_API_STRCHR(const char* text, char c, int direction);
// The character after the count-th c; count 0 gives text. Null when fewer occurrences or count < 0.
char* XP_API_STRCHRFIND(const char* text, char c, int count);
// Removes the leading ' ' characters in place (inner and trailing ones stay); returns text.
char* XP_API_STRTRIM(char* text);
// Copies source to target with 'A'..'Z' lowered, terminated; nothing when either is null.
void XP_API_TOLOWER(const char* source, char* target);
// A new zero-filled copy of text (length + 1 bytes), owned by the caller; release with XP_API_FREE.
char* XP_API_STRNEW(const char* text);
// Writes value in base 2..36 (digits then upper-case letters), '-' first when negative; the most
// negative value is written whole. Another base writes the empty text. The buffer holds 34 bytes.
// Returns buffer.
char* XP_API_ITOA(int value, char* buffer, int base);

// --- Memory: the system heap. ---
void* XP_API_MALLOC(size_t size);
// A null block is ignored.
void XP_API_FREE(void* block);
void* XP_API_MEMSET(void* buffer, int value, size_t length);
void* XP_API_MEMCPY(void* target, const void* source, size_t length);

// --- Files: a table of 8 handles (slot + 1; 0 means failure). Paths are the game's logical paths
// ("data/..." in the writable folder, "app/native/Data/..." in the assets); anything else, or a path
// with a ".." part, does not open. ---
static constexpr int kXPFileSlots = 8;
// Opens with an fopen mode text; 0 when all slots are in use or the open fails.
int XP_API_FILE_OPEN(const char* path, const char* mode);
// Closes and frees the slot; a handle that is not open is ignored.
void XP_API_FILE_CLOSE(int handle);
// fread / fwrite; 0 for a handle that is not open.
int XP_API_FILE_READ(void* buffer, int size, int count, int handle);
int XP_API_FILE_WRITE(const void* buffer, int size, int count, int handle);
// The file's length in bytes; leaves the position at the start. 0 for a handle that is not open.
int XP_API_FILE_GET_LENGTH(int handle);

// --- Time: milliseconds of the wall clock, wrapping; only differences mean anything. ---
int XP_API_GET_TIME();

// --- Fields separated by one character. ---
// Copies field n (from 0) into target, terminated; returns the index of its first character in text,
// or -1 when the field is empty or missing (target empty). Two separators in a row enclose an empty
// field. The target holds the field plus one byte; use XP_API_PARSE_DATA_BOUNDED where it may not.
int XP_API_PARSE_DATA(const char* text, char* target, int n, char separator);
// The same with a target of capacity bytes: a longer field is cut to capacity - 1 bytes.
int XP_API_PARSE_DATA_BOUNDED(const char* text, char* target, int capacity, int n, char separator);
// The same copy as XP_API_PARSE_DATA; always 0.
int getValue(const char* text, char* target, int n, char separator);

// --- Trace output. ---
// Builds one line from format, where "%d" takes an int and "%s" a text (null prints nothing); any
// other character after '%' drops the '%'. Lines longer than the 81,920-byte line buffer are cut.
// Writes the line to the log sink (core/PlatformServices.h) as it is, adding no line end.
void XP_DEBUG_OUT(const char* format, ...);
// Nothing to prepare or release on this platform.
void XP_DEBUG_INIT();
void XP_DEBUG_FINALIZE();

// --- Request encoding: bytes as text of a 64-character URL-safe alphabet, 6 bits a character,
// least significant bit first; a length that is a positive multiple of 3 gets one more character
// (the one for 0). ---
// The character for value 0..63; 0 for a value outside.
char SSEncDec_GetCharFromKeyByIndex(int value);
// The value of c, or -1 when c is not in the alphabet.
int SSEncDec_GetKeyFromChar(char c);
// New zero-terminated text (release with XP_API_FREE) encoding count bytes; null when the buffer
// cannot be allocated or count is negative.
char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int count);
char* SSEncDec_String2Blob(const char* text);
// Decodes blob into a new buffer (length + 1 bytes, zero-terminated, release with XP_API_FREE) stored
// in *bytes; returns the length. A character outside the alphabet (or a null blob) refuses the whole
// text: *bytes null, result -1.
int SSEncDec_Blob2ByteArray(unsigned char** bytes, const char* blob);
// The decoded bytes as a new zero-terminated text; null when refused.
char* SSEncDec_Blob2String(const char* blob);
