// FileSizeLimit: lowers the process's file-size limit for one scope, with
// SIGXFSZ ignored, so a write past it fails with EFBIG instead of ending the
// process; both are put back when the scope ends.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
	explicit FileSizeLimit ( rlim_t bytes ) {
		getrlimit ( RLIMIT_FSIZE, &this->mSaved );
		this->mSavedSignal = signal ( SIGXFSZ, SIG_IGN );
		struct rlimit limit = this->mSaved;
		limit.rlim_cur = bytes;
		setrlimit ( RLIMIT_FSIZE, &limit );
	}

	~FileSizeLimit () {
		setrlimit ( RLIMIT_FSIZE, &this->mSaved );
		signal ( SIGXFSZ, this->mSavedSignal );
	}

	FileSizeLimit ( const FileSizeLimit& ) = delete;
	FileSizeLimit& operator= ( const FileSizeLimit& ) = delete;

private:
	struct rlimit	mSaved;
	sighandler_t	mSavedSignal;
};
