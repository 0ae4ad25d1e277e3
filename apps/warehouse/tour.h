// The tour: the scripted session written down for people.  Each shot is a
// PNG of the screen or of one window, DIR/NN-name.png numbered in the order
// taken; DIR/tour.txt, the transcript (UTF-8), holds every step's caption and
// what it shows, what was done, which picture shows it, and what each dialog
// answered.  Session::shot and Session::note write here when the program
// runs with --tour; without it they do nothing.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/gfx.h"

namespace warehouse {

class Tour {
public:
    // Makes `dir` (a UTF-8 path) when missing, removes the pictures and the
    // transcript an earlier tour left there (files named as this one names
    // them, nothing else) and starts the transcript.  Throws
    // std::runtime_error when it cannot.
    explicit Tour(const std::string& dir);

    // Writes the next picture as NN-`name`.png and returns its file name.
    // `name` is lower-case letters, digits and "-" (a fault of the program
    // otherwise: std::logic_error); a picture that cannot be written throws
    // std::runtime_error.
    std::string picture(const gfx::Surface& s, const std::string& name);
    // Appends GBK text to the transcript (a line end is added when missing).
    void write(const std::string& gbk);

    int pictures() const noexcept { return taken_; }
    const std::filesystem::path& dir() const noexcept { return dir_; }
    // How far Session has copied the scripted user's journal of dialogs.
    std::size_t journal_seen = 0;

private:
    std::filesystem::path dir_;
    std::ofstream transcript_;
    int taken_ = 0;
};

}  // namespace warehouse
