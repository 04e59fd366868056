#pragma once
// The one boundary between the program and its info library: names and signatures of
// the two exports. The program resolves them at run time and links nothing of Infopak.
class QWidget;

#define INFOPAK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the modal "O aplikaci..." window owned by `owner` and returns when the user has
// closed it. Errors are shown inside the library; nothing leaves the call.
typedef void (*ShowInfoProc)(QWidget* owner);
// The identifier of the build the library belongs to; the program refuses any other.
typedef const char* (*InfopakBuildIdProc)();
}

#define INFOPAK_SHOWINFO_NAME "ShowInfo"
#define INFOPAK_BUILDID_NAME "InfopakBuildId"
