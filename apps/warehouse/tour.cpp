/*
 * Tour keeps one folder per demo run. Its constructor creates the folder, deletes only the files
 * an earlier tour left there, and opens a fresh tour.txt that starts with a heading. picture saves
 * a surface as a PNG whose name is a running two-digit count before the given name. write appends
 * GBK text to the transcript as UTF-8, flushing each time and throwing on any failure.
 */
#include "apps/warehouse/tour.h"

#include <cstdio>
#include <regex>
#include <stdexcept>
#include <system_error>

#include "platform/runtime/encoding.h"

namespace warehouse {
namespace {

// The names a tour gives its files.
bool written_by_a_tour(const std::string& file) {
    // Matches names like "03-sort-dialog.png"; two or more digits, so counts past 99 still match.
    static const std::regex picture("[0-9]{2,}-[a-z0-9-]+\\.png");
    return file == "tour.txt" || std::regex_match(file, picture);
}

// A name that passes always makes a file matching written_by_a_tour, so the next tour removes it.
bool good_name(const std::string& name) {
    if (name.empty() || name.size() > 60) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

}  // namespace

Tour::Tour(const std::string& dir) : dir_(dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_))
        throw std::runtime_error("cannot make the tour's folder " + dir + ": " +
                                 (ec ? ec.message() : std::string("not a folder")));
    // Iteration errors land in ec and are checked after the loop; a failed remove throws at once.
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
        if (e.is_regular_file() && written_by_a_tour(e.path().filename().string())) {
            std::filesystem::remove(e.path(), ec);
            if (ec) throw std::runtime_error("cannot remove " + e.path().string() + ": " + ec.message());
        }
    if (ec) throw std::runtime_error("cannot read the tour's folder " + dir + ": " + ec.message());
    transcript_.open(dir_ / "tour.txt", std::ios::binary | std::ios::trunc);
    if (!transcript_) throw std::runtime_error("cannot write " + (dir_ / "tour.txt").string());
    write("仓库示例程序的演示：每一步以“== ”开头的说明和它显示的内容；其后按时间顺序是拍下的图片、"
          "回答过的对话框和窗口关闭时的返回值。");
}

std::string Tour::picture(const gfx::Surface& s, const std::string& name) {
    if (!good_name(name))
        throw std::logic_error("a tour picture's name is lower-case letters, digits and \"-\": \"" + name + "\"");
    char number[16];
    // The first picture gets "01-"; a count of 100 gives "100-".
    std::snprintf(number, sizeof number, "%02d-", taken_ + 1);
    const std::string file = number + name + ".png";
    std::string err;
    if (!s.write_png((dir_ / file).string(), &err)) throw std::runtime_error("tour: " + err);
    ++taken_;
    return file;
}

void Tour::write(const std::string& gbk) {
    // Empty text writes nothing, not even a newline.
    if (gbk.empty()) return;
    transcript_ << rt::gbk_to_utf8(gbk);
    if (gbk.back() != '\n') transcript_ << '\n';
    transcript_.flush();
    if (!transcript_) throw std::runtime_error("cannot write " + (dir_ / "tour.txt").string());
}

}  // namespace warehouse
