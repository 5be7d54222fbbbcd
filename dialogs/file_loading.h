#pragma once
// Choosing a file with the standard dialogs and reading it whole into a
// buffer: how a part program gets into the transfer buffer.
#include <cstdint>
#include <string>

// The change-directory dialog; it changes the current drive and directory
// itself when the operator confirms. The command that ended it.
uint16_t ChooseDirectory();

// A directory first, then the "Open file" dialog with name as its wildcard.
// Unless the result is cmCancel, name holds the chosen file's full name.
// Cancelling the directory ends it at once.
uint16_t ChooseOpenFile(std::string& name);

// Asks for a file and reads it into buffer. fileName and fileSize describe
// the chosen file from then on, even when it is refused. Refused, with an
// error box and false: a file larger than bufferSize (the buffer is left
// as it was), or one that cannot be found, opened or read in full (the
// buffer is left as it was too). False without a word when the operator
// cancelled either dialog; nothing is changed then.
// Reads the file named (a DOS path) into buffer, as LoadFileToBuffer does
// once the file is chosen: fileSize is the file's from then on, even when
// it is refused. Refused, with false and the text of its error box in
// refusal (lines parted by \r): a file larger than bufferSize, or one that
// cannot be found, opened or read in full; the buffer is left as it was.
bool ReadFileToBuffer(const std::string& fileName, uint8_t* buffer, uint16_t bufferSize,
                      int32_t& fileSize, std::string& refusal);

bool LoadFileToBuffer(uint8_t* buffer, uint16_t bufferSize, std::string& fileName,
                      int32_t& fileSize);
