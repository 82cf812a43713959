#include "inicio/Expressoes.h"

#include <QByteArray>
#include <QtGlobal>

void PrepararExpressoesRegulares() {
#ifdef Q_CC_MINGW
    // Qt's compiled expressions (PCRE2's JIT) give each thread that runs one a thread_local
    // stack holder with a destructor. MinGW-w64's runtime frees a thread's thread_local storage
    // before it runs their destructors (winpthreads calls key destructors in the order the keys
    // were made, libgcc's before libstdc++'s), so when the engine's thread ends that destructor
    // reads freed memory and, once the memory is reused, crashes. Under Wine the crash is
    // swallowed with winpthreads' key lock still taken, and the process never ends. Interpreted
    // expressions never make the holder.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}
