// VEXOCurlList: a libcurl string list grown at its tail. libcurl's own
// append walks the whole list to find its end, so a list built line by line
// with it takes time in the square of its length; this keeps the last node.
// It owns nothing: whoever holds mHead frees it with curl_slist_free_all.
#pragma once

#include <curl/curl.h>

#include <new>
#include <string>

struct VEXOCurlList {
	curl_slist*		mHead = nullptr;
	curl_slist*		mTail = nullptr;

	// False, and the list as it was, when libcurl could not copy the line.
	bool Append ( const char* line ) {
		curl_slist* node = curl_slist_append ( nullptr, line );
		if ( !node ) return false;
		if ( this->mTail ) {
			this->mTail->next = node;
		}
		else {
			this->mHead = node;
		}
		this->mTail = node;
		return true;
	}

	// Appends "name: value", or the name and emptyEnd where the value is
	// empty; false, and the list as it was, when memory ran out.
	bool AppendHeader ( const std::string& name, const std::string& value, const char* emptyEnd ) {
		try {
			std::string line = name + ( value.empty () ? emptyEnd : ": " + value );
			return this->Append ( line.c_str ());
		}
		catch ( const std::bad_alloc& ) {
			return false;
		}
	}
};
