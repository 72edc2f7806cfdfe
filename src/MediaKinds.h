#pragma once

#include <string>
#include <vector>

// The six media kinds the program plays, by extension, in the order its texts name them:
// the file dialogs, the files a drop or a folder import takes, the usage text.
const std::vector<std::string>& mediaExtensions();

// "Movie files(*.AVI ... *.MP3)|*.AVI;...;*.MP3": the file dialogs' filter of the six kinds.
const std::string& movieFilter();

// "*.AVI", ..., "*.MP3": the masks a folder is searched with.
const std::vector<std::string>& mediaMasks();

// "AVI, MPG, MPEG, DAT, MOV, MP3", for texts.
std::string mediaKindNames();
