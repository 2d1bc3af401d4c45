/*
 * Lists, configures and reads scanners through the function table Sane() returns. The object keeps
 * one SANE session and one open device: Options, SetOption and Acquire go through Open, which
 * starts the session on demand and reuses the handle while the device name stays the same. The
 * free functions translate between SANE's descriptors and words and the program's option records,
 * and turn the frames Acquire collects into one image. Failed SANE calls become exceptions there,
 * while Devices logs them and returns an empty list.
 */
#include "sanescanners.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "saneapi.h"
#include "sqlroutines.h"

#include <QByteArray>
#include <QScopeGuard>

#include <sane/saneopts.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString StatusText(SANE_Status status)
{
    return QString::fromLocal8Bit(Sane().sane_strstatus(status));
}

// A cancelled request ends in EAbort, which carries no text, so it is kept apart from real errors.
// Any other status becomes an ESystemError with SANE's own description in parentheses after
// `what`.
[[noreturn]] void Fail(const QString& what, SANE_Status status)
{
    if (status == SANE_STATUS_CANCELLED)
        throw EAbort();
    throw ESystemError(what + u" ("_s + StatusText(status) + u')');
}

// The class header stores the handle as void*, which keeps the SANE header out of it; this gives
// back the type the SANE calls take.
SANE_Handle Handle(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

// Option descriptors of a device by index, the first (the option count) left out.
struct OptionRef
{
    SANE_Int index;
    // Points into memory of the backend, which stays valid until the device is closed, so a ref
    // must not outlive the open handle.
    const SANE_Option_Descriptor* descriptor;
};

// SANE keeps the number of options in option 0 and counts that option too: a value of 5 means the
// usable indexes 1 to 4. If the count cannot be read the list is empty, so callers see a device
// without settings and no error.
QList<OptionRef> OptionRefs(SANE_Handle handle)
{
    SANE_Int count = 0;
    if (Sane().sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        count = 0;
    QList<OptionRef> refs;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* descriptor = Sane().sane_get_option_descriptor(handle, i);
        // Options are looked up by name later, so one without a name could never be addressed.
        if (descriptor && descriptor->name)
            refs.append({i, descriptor});
    }
    return refs;
}

// Reads the descriptors afresh on each call, because setting one SANE option may activate or alter
// others. The first option of that name wins.
std::optional<OptionRef> FindOption(SANE_Handle handle, const QString& name)
{
    for (const OptionRef& ref : OptionRefs(handle)) {
        if (QString::fromLatin1(ref.descriptor->name) == name)
            return ref;
    }
    return std::nullopt;
}

// Decides both what Options offers and what SetValue accepts, so the two cannot disagree. Apart
// from strings, only an option of exactly one word passes: a single number has size 4, while a
// table of 256 words has size 1024 and is left out.
bool Changeable(const SANE_Option_Descriptor& d)
{
    if (!SANE_OPTION_IS_ACTIVE(d.cap) || !SANE_OPTION_IS_SETTABLE(d.cap))
        return false;
    if (d.type == SANE_TYPE_GROUP || d.type == SANE_TYPE_BUTTON)
        return false;
    // Vectors (gamma tables and the like) have no editor of ours.
    return d.type == SANE_TYPE_STRING || d.size == SANE_Int(sizeof(SANE_Word));
}

double WordValue(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

// The reverse of WordValue. Fixed-point words carry 16 fraction bits, so 1.5 becomes 98304;
// whole-number options are rounded to the nearest, so 2.6 becomes 3.
SANE_Word ToWord(const SANE_Option_Descriptor& d, double value)
{
    return d.type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
}

QString WordText(const SANE_Option_Descriptor& d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? QString::number(SANE_UNFIX(word)) : QString::number(word);
}

// Reads the current value from the device and picks the editor kind from the type and constraint.
// The switch relies on the caller having filtered with Changeable, so that a non-string value is a
// single word.
ScannerOption Describe(SANE_Handle handle, const OptionRef& ref)
{
    const SANE_Option_Descriptor& d = *ref.descriptor;
    ScannerOption option;
    option.name = QString::fromLatin1(d.name);
    option.title = QString::fromUtf8(d.title ? d.title : d.name);
    // Holds at least one word, so the memcpy below stays inside the buffer even for a very short
    // string option. The extra zero byte ends a string that fills its whole size.
    QByteArray buffer(std::max<int>(d.size, int(sizeof(SANE_Word))) + 1, '\0');
    const SANE_Status status =
        Sane().sane_control_option(handle, ref.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        Fail(u"Tarayıcı ayarı okunamadı: "_s + option.name, status);
    SANE_Word word = 0;
    std::memcpy(&word, buffer.constData(), sizeof(word));
    switch (d.type) {
    case SANE_TYPE_BOOL:
        option.kind = ScannerOption::Kind::Switch;
        option.value = word == SANE_TRUE;
        break;
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        // The first entry of a word list is its length: {3, 75, 150, 300} gives the choices "75",
        // "150" and "300". The current value goes through the same WordText, so its text can be
        // matched against the choices.
        if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            option.kind = ScannerOption::Kind::Choice;
            for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
                option.choices.append(WordText(d, d.constraint.word_list[i]));
            option.value = WordText(d, word);
            break;
        }
        option.kind = d.type == SANE_TYPE_FIXED ? ScannerOption::Kind::Decimal : ScannerOption::Kind::Number;
        option.value = d.type == SANE_TYPE_FIXED ? QVariant(SANE_UNFIX(word)) : QVariant(int(word));
        if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
            option.minimum = WordValue(d, d.constraint.range->min);
            option.maximum = WordValue(d, d.constraint.range->max);
            // A quant of 0 means that SANE sets no step, which is also what a step of 0 means in
            // ScannerOption.
            option.step = WordValue(d, d.constraint.range->quant);
        } else {
            // Without a range from the device the bounds are the whole numbers the type can hold;
            // a fixed-point word has 16 bits before the point.
            option.minimum = d.type == SANE_TYPE_FIXED ? -32768.0 : double(INT_MIN);
            option.maximum = d.type == SANE_TYPE_FIXED ? 32767.0 : double(INT_MAX);
        }
        break;
    case SANE_TYPE_STRING:
        option.value = QString::fromUtf8(buffer.constData());
        if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            option.kind = ScannerOption::Kind::Choice;
            // Unlike a word list, a string list has no count and ends with a null pointer.
            for (const SANE_String_Const* item = d.constraint.string_list; *item; ++item)
                option.choices.append(QString::fromUtf8(*item));
        } else {
            option.kind = ScannerOption::Kind::Text;
        }
        break;
    // Only groups and buttons are left for this branch, and Changeable has already kept them out.
    default:
        break;
    }
    return option;
}

// Turns the value into the bytes SANE expects for the option's type and sends them. Everything
// that can be checked here is refused before the device is touched.
void SetValue(SANE_Handle handle, const OptionRef& ref, const QVariant& value)
{
    const SANE_Option_Descriptor& d = *ref.descriptor;
    const QString name = QString::fromLatin1(d.name);
    if (!Changeable(d))
        throw ESystemError(u"Tarayıcı ayarı değiştirilemez: "_s + name);
    QByteArray buffer;
    if (d.type == SANE_TYPE_STRING) {
        buffer = value.toString().toUtf8();
        // SANE's size counts the closing zero byte, so a size of 8 takes at most 7 bytes. These
        // are bytes of UTF-8, in which a letter such as ş takes two.
        if (buffer.size() >= d.size)
            throw ESystemError(u"Tarayıcı ayarı çok uzun: "_s + name);
        buffer.append('\0');
    } else {
        SANE_Word word = 0;
        if (d.type == SANE_TYPE_BOOL) {
            word = value.toBool() ? SANE_TRUE : SANE_FALSE;
        } else {
            bool ok = false;
            // Numbers go through text, so a spin box value and the text of a Choice take the same
            // path; a decimal comma is accepted, "1,5" being read as 1.5.
            const double number = value.toString().replace(u',', u'.').toDouble(&ok);
            if (!ok)
                throw ESystemError(u"Tarayıcı ayarı sayı olmalı: "_s + name);
            word = ToWord(d, number);
        }
        buffer = QByteArray(reinterpret_cast<const char*>(&word), sizeof(word));
    }
    // The buffer has to be writable, because a backend may store the value it really took in it.
    // That value and the info flags are not read back.
    const SANE_Status status =
        Sane().sane_control_option(handle, ref.index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        Fail(u"Tarayıcı ayarı yapılamadı: "_s + name, status);
}

// Sets the resolution the scan asks for, or the nearest one a list offers; a device
// without a settable resolution scans at its own.
void SetResolution(SANE_Handle handle, int dpi)
{
    const std::optional<OptionRef> ref = FindOption(handle, QString::fromLatin1(SANE_NAME_SCAN_RESOLUTION));
    if (!ref || !Changeable(*ref->descriptor) ||
        (ref->descriptor->type != SANE_TYPE_INT && ref->descriptor->type != SANE_TYPE_FIXED))
        return;
    const SANE_Option_Descriptor& d = *ref->descriptor;
    double wanted = dpi;
    // Starts from the first entry and changes only for a strictly closer one. With 75, 150 and 300
    // on offer and 200 wanted, the distances are 125, 50 and 100, so 150 is chosen; on a tie the
    // earlier entry stays.
    if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list[0] > 0) {
        double nearest = WordValue(d, d.constraint.word_list[1]);
        for (SANE_Int i = 2; i <= d.constraint.word_list[0]; ++i) {
            const double candidate = WordValue(d, d.constraint.word_list[i]);
            if (std::abs(candidate - dpi) < std::abs(nearest - dpi))
                nearest = candidate;
        }
        wanted = nearest;
    } else if (d.constraint_type == SANE_CONSTRAINT_RANGE) {
        wanted = std::clamp(wanted, WordValue(d, d.constraint.range->min), WordValue(d, d.constraint.range->max));
    }
    SetValue(handle, *ref, wanted);
}

// One frame as SANE delivered it.
struct Frame
{
    SANE_Parameters parameters;
    QByteArray data;
};

// Counts complete lines from the bytes received and not from the announced number, which may be
// unknown. With 1000 bytes per line, 2500 bytes give 2 lines and the unfinished rest is dropped.
int Lines(const Frame& frame)
{
    return frame.parameters.bytes_per_line > 0 ? int(frame.data.size() / frame.parameters.bytes_per_line) : 0;
}

// Sample `channel` of pixel `x` on `line` as 0..255; `channels` samples per pixel.
int Sample(const Frame& frame, int line, int x, int channels, int channel)
{
    const auto* row = reinterpret_cast<const uchar*>(frame.data.constData()) +
                      qsizetype(line) * frame.parameters.bytes_per_line;
    const int index = x * channels + channel;
    switch (frame.parameters.depth) {
    case 1: {
        // Pixels are packed with the leftmost in the highest bit: in a gray row pixel 10 lies in
        // byte 1 and is shifted down by 7 - 2 = 5.
        const bool set = (row[index / 8] >> (7 - index % 8)) & 1;
        // In gray line art a set bit is black; in colour it switches the channel on.
        if (channels == 1)
            return set ? 0 : 255;
        return set ? 255 : 0;
    }
    case 16: {
        quint16 value = 0;
        std::memcpy(&value, row + 2 * index, 2);
        // Keeps the high byte of the 16-bit sample, so 0xABCD becomes 0xAB.
        return value >> 8;
    }
    default:
        return row[index];
    }
}

// A gray or RGB scan is complete in its first frame; otherwise the three colour frames are merged.
// No frames give a null image, and so does a frame without a complete line, which Acquire then
// rejects.
QImage ToImage(const QList<Frame>& frames)
{
    if (frames.isEmpty())
        return {};
    const Frame& first = frames.constFirst();
    const int width = first.parameters.pixels_per_line;
    if (first.parameters.format == SANE_FRAME_GRAY || first.parameters.format == SANE_FRAME_RGB) {
        const bool gray = first.parameters.format == SANE_FRAME_GRAY;
        const int height = Lines(first);
        QImage image(width, height, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            // The row pointer is fetched for each line because QImage pads its rows to a multiple
            // of 4 bytes, so they do not simply follow one another.
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                if (gray) {
                    out[x] = uchar(Sample(first, y, x, 1, 0));
                } else {
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = uchar(Sample(first, y, x, 3, c));
                }
            }
        }
        return image;
    }
    // Three passes, one frame per colour.
    std::array<const Frame*, 3> planes{};
    // Planes are sorted by their format, so the device may send the colours in any order.
    for (const Frame& frame : frames) {
        if (frame.parameters.format == SANE_FRAME_RED)
            planes[0] = &frame;
        else if (frame.parameters.format == SANE_FRAME_GREEN)
            planes[1] = &frame;
        else if (frame.parameters.format == SANE_FRAME_BLUE)
            planes[2] = &frame;
    }
    // The shortest plane sets the height, so no plane is read past its end. The start value never
    // survives the loop, as a missing plane throws.
    int height = INT_MAX;
    for (const Frame* plane : planes) {
        if (!plane)
            throw ESystemError(u"Tarayıcı renk kanallarının hepsini göndermedi."_s);
        height = std::min(height, Lines(*plane));
    }
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uchar(Sample(*planes[c], y, x, 1, 0));
        }
    }
    return image;
}

} // namespace

SaneScanners::~SaneScanners()
{
    // The device has to be closed before sane_exit ends the session. If SANE was never started
    // neither step calls it, so destroying an unused object does not load the library.
    CloseDevice();
    if (mStarted)
        Sane().sane_exit();
}

void SaneScanners::Start()
{
    if (mStarted)
        return;
    SANE_Int version = 0;
    const SANE_Status status = Sane().sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD)
        Fail(u"Tarayıcı erişimi başlatılamadı"_s, status);
    // Set only after success, so a failed start is tried again at the next request.
    mStarted = true;
}

void* SaneScanners::Open(const QString& device)
{
    Start();
    if (mHandle && mOpenName == device)
        return mHandle;
    // The old device is closed before the new one is opened. If sane_open then fails, no handle or
    // name is left behind and the next call starts from a clean state.
    CloseDevice();
    SANE_Handle handle = nullptr;
    const SANE_Status status = Sane().sane_open(device.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD)
        Fail(u"Tarayıcı açılamadı: "_s + device, status);
    mHandle = handle;
    mOpenName = device;
    return mHandle;
}

void SaneScanners::CloseDevice()
{
    if (mHandle)
        Sane().sane_close(Handle(mHandle));
    mHandle = nullptr;
    mOpenName.clear();
}

QList<ScannerDevice> SaneScanners::Devices()
{
    QList<ScannerDevice> devices;
    try {
        Start();
    } catch (const ESystemError& error) {
        // A computer without the SANE library also ends up here, because Sane() throws when it
        // cannot be loaded.
        SaveErrorLog(error.Message());
        return devices;
    }
    // The list belongs to SANE and ends with a null pointer; the names are copied into QStrings,
    // so nothing refers to it after the return. SANE_FALSE asks for network devices as well as
    // local ones.
    const SANE_Device** list = nullptr;
    const SANE_Status status = Sane().sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        SaveErrorLog(u"Tarayıcılar listelenemedi ("_s + StatusText(status) + u')');
        return devices;
    }
    for (const SANE_Device** device = list; device && *device; ++device) {
        const QString name = QString::fromUtf8((*device)->name);
        QString label = (QString::fromUtf8((*device)->vendor) + u' ' + QString::fromUtf8((*device)->model)).trimmed();
        // Shows vendor and model with the device name in parentheses, which tells two identical
        // models apart; with both blank the name stands alone.
        label = label.isEmpty() ? name : label + u" ("_s + name + u')';
        devices.append({name, label});
    }
    return devices;
}

QList<ScannerOption> SaneScanners::Options(const QString& device)
{
    SANE_Handle handle = Handle(Open(device));
    QList<ScannerOption> options;
    for (const OptionRef& ref : OptionRefs(handle)) {
        if (Changeable(*ref.descriptor))
            options.append(Describe(handle, ref));
    }
    return options;
}

void SaneScanners::SetOption(const QString& device, const QString& option, const QVariant& value)
{
    SANE_Handle handle = Handle(Open(device));
    const std::optional<OptionRef> ref = FindOption(handle, option);
    if (!ref)
        throw ESystemError(u"Tarayıcının böyle bir ayarı yok: "_s + option);
    SetValue(handle, *ref, value);
}

// Gets one page: open, set the resolution, then one round of sane_start, sane_get_parameters and
// sane_read for each frame until the device marks the last one. The resolution has to be set
// before sane_start to count for this scan.
QImage SaneScanners::Acquire(const QString& device, int dpi)
{
    SANE_Handle handle = Handle(Open(device));
    SetResolution(handle, dpi);
    BeginWait(u"Taranıyor"_s);
    // Created right after BeginWait, so that every way out from here, exceptions included, also
    // ends the wait.
    const auto done = qScopeGuard([handle] {
        // Ends the page also after a failure, so the device is ready for the next one.
        Sane().sane_cancel(handle);
        EndWait();
    });
    QList<Frame> frames;
    for (;;) {
        SANE_Status status = Sane().sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            Fail(u"Tarama başlatılamadı"_s, status);
        Frame frame;
        status = Sane().sane_get_parameters(handle, &frame.parameters);
        if (status != SANE_STATUS_GOOD)
            Fail(u"Tarama bilgileri okunamadı"_s, status);
        const SANE_Parameters& p = frame.parameters;
        // Checked before any data is read, because Sample treats every depth other than 1 and 16
        // as one byte per sample.
        if (p.depth != 1 && p.depth != 8 && p.depth != 16)
            throw ESystemError(u"Tarayıcının renk derinliği desteklenmiyor: %1 bit"_s.arg(p.depth));
        // SANE reports -1 lines when the length is not known in advance; the data then simply
        // grows as it arrives.
        if (p.lines > 0)
            frame.data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (;;) {
            SANE_Int read = 0;
            status = Sane().sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()),
                                      SANE_Int(buffer.size()), &read);
            // The end of a frame is reported as a status of its own and must be tested before the
            // general failure check.
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                Fail(u"Tarama okunamadı"_s, status);
            // A read may deliver less than the buffer holds, so only the `read` bytes are taken
            // over.
            frame.data.append(buffer.constData(), read);
        }
        // Taken before the move, since `p` refers into the frame that is given away on the next
        // line.
        const bool last = p.last_frame == SANE_TRUE;
        frames.append(std::move(frame));
        if (last)
            break;
        // A page has at most three frames, one per colour. This stops a device that never marks
        // its last frame from keeping the loop running.
        if (frames.size() >= 3)
            throw ESystemError(u"Tarayıcı sayfayı bitirmedi."_s);
    }
    const QImage image = ToImage(frames);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        throw ESystemError(u"Tarayıcı boş bir sayfa gönderdi."_s);
    return image;
}
