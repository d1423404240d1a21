// The error every storage operation raises, numbered as the program's error handlers expect.
#pragma once

#include <QString>
#include <stdexcept>

namespace dao {

// Error numbers the program's handlers key on.
enum ErrNo : int {
    errTypeMismatch = 13,          // type mismatch (a text that is no number or date where one is needed)
    errObjectNotSet = 91,          // object variable not set (closed recordset, no database)
    errNoCurrentRecord = 3021,     // no current record
    errDuplicate = 3022,           // duplicate value in a unique index
    errNotValidPassword = 3031,    // not a valid password
    errDiskIo = 3043,              // the disk failed to read or write the file
    errFileInUse = 3045,           // file already in use / locked
    errCannotOpenFile = 3051,      // cannot open the file (missing, read-only folder, no permission)
    errTableNotFound = 3078,       // table or query not found
    errFieldTooSmall = 3163,       // the field is too small for the data
    errItemNotFound = 3265,        // item not found in this collection (field, index)
    errNotADatabase = 3343,        // unrecognised database format
    errFieldExists = 3380,         // a field of that name already exists
    errIndexNotFound = 3800,       // index not found on this table
    errGeneric = 3146,             // any other engine failure
    errTableExists = 3010,         // a table of that name already exists
    errUpdateWithoutEdit = 3020,   // Update or CancelUpdate without AddNew or Edit
    errDiskFull = 3026,            // no space left on the disk
    errReadOnly = 3027,            // the database, its folder or its disk is write-protected
    errNoTransaction = 3034,       // commit or rollback without a transaction
    errRecordDeleted = 3167,       // the current row was deleted underneath the recordset
    errNoCurrentIndex = 3019,      // Seek without a current index
    errNotSupported = 3251,        // operation not supported by this kind of recordset (Seek on a query)
    errIndexExists = 3284,         // an index of that name already exists on the table
    errNumericOverflow = 3349,     // number too large for the field
    errTooFewParameters = 3061,    // the SQL expects another number of bound values
    errConversion = 3421,          // value cannot be converted to the field's type
    // The file cannot be used as the school's database: its key decrypts it, but what it holds is not
    // as the program writes it (its header, its structure, or a schema with what the program never
    // makes: a trigger, a view, an index on an expression). The description says what, in words;
    // nothing was written into the file or beside it.
    errDamagedDatabase = 3049,
};

class DaoError : public std::runtime_error {
public:
    DaoError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    // The error with its standard Portuguese description; %1 and %2 in it take arg1 and arg2.
    static DaoError make(int number, const QString &arg1 = {}, const QString &arg2 = {});
    // The system refused a read of the file `path` (`error`, an errno): errDiskIo, naming the file and
    // the system's reason. Nothing was judged of what the file holds.
    static DaoError readFailure(const QString &path, int error);
    // The system refused the opening of the file `path` (`error`, an errno): errCannotOpenFile, naming
    // the file and the system's reason.
    static DaoError openingRefused(const QString &path, int error);
    int number() const { return number_; }
    QString description() const { return description_; }
    // Why a file could not be used, as the system said it (an errno), where it did; 0 otherwise.
    int systemError() const { return systemError_; }
    DaoError &withSystemError(int error)
    {
        systemError_ = error;
        return *this;
    }
    // The file the system refused (a read, an opening), where it is known; "" otherwise.
    QString file() const { return file_; }
    DaoError &withFile(const QString &file)
    {
        file_ = file;
        return *this;
    }
    // Whether the system refused the file (a read, or an opening, that failed on the disk's or the
    // system's word: errDiskIo, or errCannotOpenFile with the system's error), not what the file holds:
    // nothing was judged of it, and tried again it may go through.
    bool refusedBySystem() const
    {
        return number_ == errDiskIo || (number_ == errCannotOpenFile && systemError_ != 0);
    }
    // What is wrong with a damaged database (errDamagedDatabase), in words, without the file's name.
    QString damage() const { return damage_; }

private:
    int number_;
    QString description_;
    int systemError_ = 0;
    QString file_;
    QString damage_;
};

} // namespace dao
