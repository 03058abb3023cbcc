// The online client's porting layer: text, memory, files, time and trace output as flat functions,
// and the 6-bit request encoding. Used by the sockets, HTTP, web components and the multiplayer manager.
#pragma once

#include <cstddef>
#include <cstdint>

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
// Placeholders kept for the client library's other platforms: they do nothing here and return their
// first argument.
const char* XP_API_STRCASECMP(const char* first, const char* second);
double XP_API_FTOA(double value, char* buffer);
int XP_API_GetNationality(int value);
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
// A random number from 0 to 2^31 - 1 plus the sum of text's bytes taken as signed values (none for a
// null or empty text), wrapping in 32 bits. Draws from a generator of its own, seeded once: the C
// library's generator, which the game's draws use, is left as it was.
int XP_API_GET_RANDOM(const char* text);

// --- IPv4 addresses as dotted text; the address's lowest byte is the first part. ---
static constexpr int kXPAddressTextSize = 16;
// Writes "a.b.c.d" into buffer (kXPAddressTextSize bytes); returns buffer.
char* XP_API_IP_INT2STR(uint32_t address, char* buffer);
// Up to four parts separated by '.': each a decimal number (leading blanks and a sign allowed, read
// up to the first other character) taken modulo 256 into bits 8k..8k+7 for part k. Parts of any
// length are read; a missing part is 0; a null text gives 0.
uint32_t XP_API_IP_STR2INT(const char* text);

// --- Unicode: UTF-8 and 16-bit units of the Basic Multilingual Plane. Every converter writes at
// most its target's capacity, terminator included, and always terminates when the capacity is
// above 0; a character that would not fit whole ends the conversion. ---
// Encodes count units: below 0x80 one byte, below 0x800 two, otherwise three. Returns the bytes
// written, terminator not counted.
int ConvertUnicodeToUTF8(char* target, int capacity, const uint16_t* units, int count);
// Decodes length bytes: one-, two- and three-byte sequences give their unit, a whole sequence of
// four to six bytes (above the plane) one U+FFFD; a byte that starts no sequence, or a lead byte
// whose sequence is cut short or lacks a continuation byte, gives U+FFFD and decoding goes on at
// the next byte. Returns the units written, terminator not counted.
int ConvertUTF8ToUnicode(uint16_t* target, int capacity, const char* bytes, int length);
// With allocate set, *units becomes a new zero-filled buffer of length + 1 units (release with
// XP_API_FREE) and capacity is ignored; otherwise *units holds capacity units. Then
// ConvertUTF8ToUnicode. Returns the units written, or -1 when the buffer cannot be had.
int TranslateUtf82Unicode(uint16_t** units, const char* bytes, int length, bool allocate, int capacity);
// With allocate set, *bytes becomes a new zero-filled buffer of count * 3 + 1 bytes; otherwise
// *bytes holds capacity bytes. Then ConvertUnicodeToUTF8. Returns the bytes written, or -1.
int TranslateUnicode2Utf8(char** bytes, const uint16_t* units, int count, bool allocate, int capacity);
// Decodes a zero-terminated UTF-8 text as ConvertUTF8ToUnicode does; returns target.
uint16_t* UTF8ToUnicode_Old(uint16_t* target, int capacity, const char* text);
// Encodes a 0-terminated unit text as ConvertUnicodeToUTF8, terminated; returns the bytes written
// without the terminator. With a null target: the bytes needed, terminator included.
int ConvertUnicodeToUTF8_Old(char* target, int capacity, const uint16_t* units);

// --- Fields separated by one character. ---
// Copies field n (from 0) into target, terminated; returns the index of its first character in text,
// or -1 when the field is empty or missing (target empty). Two separators in a row enclose an empty
// field. The target holds the field plus one byte; use XP_API_PARSE_DATA_BOUNDED where it may not.
int XP_API_PARSE_DATA(const char* text, char* target, int n, char separator);
// The same with a target of capacity bytes: a longer field is cut to capacity - 1 bytes.
int XP_API_PARSE_DATA_BOUNDED(const char* text, char* target, int capacity, int n, char separator);
// Field n as XP_API_PARSE_DATA finds it, in a new buffer owned by the caller (delete[]): the field's
// characters, terminated. Returns the field's index, or -1 with an empty buffer when the field is
// empty or missing; *result is null only when result itself is.
int XP_API_PARSE_DATA_NEW(const char* text, char** result, int n, char separator);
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
// Capture of the raw bytes received and sent: "data/log_recv.txt" and "data/log_send.txt" in the
// writable data folder, emptied on open (an open log is closed first). Saving appends the bytes
// as they are; without an open log, or with a null block or negative length, it does nothing.
// Nothing in the game opens them: they are for a developer looking at one exchange.
void XP_DEBUG_OPEN_RECVDATA_LOG();
void XP_DEBUG_OPEN_SENDDATA_LOG();
void XP_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length);
void XP_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length);
void XP_DEBUG_CLOSE_RECVDATA_LOG();
void XP_DEBUG_CLOSE_SENDDATA_LOG();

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
