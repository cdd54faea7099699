// VEXOWebProcessKey: a web process's name that its page and the engine's
// memory watch both read from /proc, the same inside WebKit's sandbox and
// out: its pid namespace, its pid there and its start time. A pid alone
// differs across the sandbox's namespaces, and the kernel soon gives a
// namespace's number to another.
#pragma once

#include <fstream>
#include <string>
#include <unistd.h>

//----------------------------------------------------------------//
// The process whose /proc folder is given, its pid inside its own pid
// namespace given too; empty when the folder cannot be read.
inline std::string VEXOWebProcessKey ( const std::string& procFolder, int pidInside ) {

	char space [ 64 ];
	ssize_t length = readlink (( procFolder + "/ns/pid" ).c_str (), space, sizeof ( space ) - 1 );
	if ( length <= 0 ) return "";
	std::string stat;
	std::getline ( std::ifstream ( procFolder + "/stat" ), stat );
	// The start time is the 20th field after the command's closing bracket.
	size_t field = stat.rfind ( ')' );
	for ( int skip = 0; skip < 20 && field != std::string::npos; ++skip ) {
		field = stat.find ( ' ', field + 1 );
	}
	if ( field == std::string::npos ) return "";
	std::string started = stat.substr ( field + 1, stat.find ( ' ', field + 1 ) - field - 1 );
	return std::string ( space, ( size_t )length ) + "/" + std::to_string ( pidInside ) + "/" + started;
}
