// Root's power over every file (to read, write and search whatever a file's mode says), set aside on
// this thread while the object lives: the tests run as root where CI runs them, and a mode that keeps
// a user out must keep the program out in them as well. Nothing for a user, who has no such power.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class SemPoderSobreArquivos {
public:
    SemPoderSobreArquivos()
    {
        guardados_ = syscall(SYS_capget, &cabecalho_, poderes_) == 0;
        if (!guardados_) return;
        __user_cap_data_struct sem[2] = {poderes_[0], poderes_[1]};
        for (const int poder : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            sem[poder / 32].effective &= ~(1u << (poder % 32));
        syscall(SYS_capset, &cabecalho_, sem);
    }
    ~SemPoderSobreArquivos()
    {
        if (guardados_) syscall(SYS_capset, &cabecalho_, poderes_);
    }
    SemPoderSobreArquivos(const SemPoderSobreArquivos &) = delete;
    SemPoderSobreArquivos &operator=(const SemPoderSobreArquivos &) = delete;

private:
    __user_cap_header_struct cabecalho_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct poderes_[2]{};
    bool guardados_ = false;
};
