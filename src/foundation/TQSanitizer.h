// TQSanitizer: whether the build runs under the address sanitizer, for the
// few places that behave otherwise there (the block pool, the sanitizer's
// own default options).
#pragma once

#if defined ( __SANITIZE_ADDRESS__ )
	#define TQ_ADDRESS_SANITIZER 1
#elif defined ( __has_feature )
	#if __has_feature ( address_sanitizer )
		#define TQ_ADDRESS_SANITIZER 1
	#endif
#endif
