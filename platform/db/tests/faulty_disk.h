// A disk that fails on purpose, under SQLite.  FaultyDisk::install() makes
// it SQLite's default file system for the rest of the test program
// (connections opened from then on use it; it stays, since a connection may
// outlive any test's scope): it passes everything to the real one, except
// that once armed the nth write or sync of any file (database, journal,
// write-ahead log) answers the armed code instead, SQLITE_IOERR_WRITE,
// SQLITE_FULL ..., as a failing or full disk would, in the middle of
// whatever SQLite was doing.
#pragma once

#include <sqlite3.h>

#include <stdexcept>

namespace dbtest {

class FaultyDisk {
public:
    static FaultyDisk& install() {
        static FaultyDisk* disk = new FaultyDisk();  // never unregistered: kept to the end
        return *disk;
    }

    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;


    // From now on the nth write or sync (counted from 1) fails with `code`;
    // n = 0 only counts.
    void arm(int n, int code) {
        fail_at_ = n;
        code_ = code;
        count_ = 0;
        failed_ = false;
    }
    void disarm() { fail_at_ = 0; }
    // Writes and syncs since arm().
    int count() const noexcept { return count_; }
    // Whether the armed fault happened.
    bool failed() const noexcept { return failed_; }

private:
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        if (!real_) throw std::runtime_error("SQLite has no file system");
        vfs_ = *real_;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "partsbin_faulty_disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &FaultyDisk::open;
        vfs_.pNext = nullptr;
        active_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }

    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real file, in the memory after this struct
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    // Counts one write or sync; the armed code when it is the one to fail.
    static int fault() {
        FaultyDisk* d = active_;
        if (!d) return SQLITE_OK;
        ++d->count_;
        if (d->fail_at_ > 0 && d->count_ == d->fail_at_) {
            d->failed_ = true;
            return d->code_;
        }
        return SQLITE_OK;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
        FaultyDisk* d = static_cast<FaultyDisk*>(vfs->pAppData);
        File* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        int rc = d->real_->xOpen(d->real_, name, file->real, flags, out_flags);
        if (file->real->pMethods) {
            d->methods_ = *file->real->pMethods;
            d->methods_.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
            d->methods_.xRead = [](sqlite3_file* x, void* p, int n, sqlite3_int64 at) {
                return real(x)->pMethods->xRead(real(x), p, n, at);
            };
            d->methods_.xWrite = [](sqlite3_file* x, const void* p, int n, sqlite3_int64 at) {
                if (int rc = fault(); rc != SQLITE_OK) return rc;
                return real(x)->pMethods->xWrite(real(x), p, n, at);
            };
            d->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
                return real(x)->pMethods->xTruncate(real(x), size);
            };
            d->methods_.xSync = [](sqlite3_file* x, int flags) {
                if (int rc = fault(); rc != SQLITE_OK) return rc;
                return real(x)->pMethods->xSync(real(x), flags);
            };
            d->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) {
                return real(x)->pMethods->xFileSize(real(x), size);
            };
            d->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
            d->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
            d->methods_.xCheckReservedLock = [](sqlite3_file* x, int* out) {
                return real(x)->pMethods->xCheckReservedLock(real(x), out);
            };
            d->methods_.xFileControl = [](sqlite3_file* x, int op, void* arg) {
                return real(x)->pMethods->xFileControl(real(x), op, arg);
            };
            d->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
            d->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
                return real(x)->pMethods->xDeviceCharacteristics(real(x));
            };
            if (d->methods_.iVersion >= 2) {
                d->methods_.xShmMap = [](sqlite3_file* x, int page, int size, int extend, void volatile** p) {
                    return real(x)->pMethods->xShmMap(real(x), page, size, extend, p);
                };
                d->methods_.xShmLock = [](sqlite3_file* x, int offset, int n, int flags) {
                    return real(x)->pMethods->xShmLock(real(x), offset, n, flags);
                };
                d->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
                d->methods_.xShmUnmap = [](sqlite3_file* x, int del) {
                    return real(x)->pMethods->xShmUnmap(real(x), del);
                };
            }
            if (d->methods_.iVersion >= 3) {
                d->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 at, int n, void** p) {
                    return real(x)->pMethods->xFetch(real(x), at, n, p);
                };
                d->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 at, void* p) {
                    return real(x)->pMethods->xUnfetch(real(x), at, p);
                };
            }
            file->base.pMethods = &d->methods_;
        }
        return rc;
    }

    static inline FaultyDisk* active_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};  // the real file's methods, wrapped
    int fail_at_ = 0;
    int code_ = SQLITE_OK;
    int count_ = 0;
    bool failed_ = false;
};

}  // namespace dbtest
