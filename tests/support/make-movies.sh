#!/usr/bin/env bash
# Makes the test movies in the given folder with GStreamer's own tools: two
# seconds of the colour-bar test pattern and a tone, as Theora and Vorbis in
# Ogg (movie.ogv), with the MPEG-4 and AAC encoders the libav plugins carry
# in MP4 (movie.mp4), and as H.264 and AAC in an MPEG transport stream
# (movie.ts); a Matroska movie whose JPEG pictures claim 12-bit samples, so
# that no frame of its picture decodes while its sound plays (nopicture.mkv);
# and a text file named like a movie (text.mp4).
set -euo pipefail
folder=$1
mkdir -p "$folder"
cd "$folder"
[ -s movie.ogv ] && [ -s movie.mp4 ] && [ -s movie.ts ] && [ -s nopicture.mkv ] && [ -s text.mp4 ] && exit 0

picture="videotestsrc num-buffers=60 pattern=smpte ! video/x-raw,width=160,height=120,framerate=30/1 ! videoconvert"
sound="audiotestsrc num-buffers=86 ! audio/x-raw,rate=44100 ! audioconvert"
gst-launch-1.0 -q -e oggmux name=mux ! filesink location=movie.ogv.part \
	$picture ! theoraenc ! queue ! mux. $sound ! vorbisenc ! queue ! mux.
# The libav muxer: GStreamer's own MP4 muxer writes a duration its demuxer
# then reads as none for these encoders' streams.
gst-launch-1.0 -q -e avmux_mp4 name=mux ! filesink location=movie.mp4.part \
	$picture ! avenc_mpeg4 ! queue ! mux. $sound ! avenc_aac ! queue ! mux.
gst-launch-1.0 -q -e mpegtsmux name=mux ! filesink location=movie.ts.part \
	$picture ! openh264enc ! h264parse ! queue ! mux. $sound ! avenc_aac ! aacparse ! queue ! mux.
gst-launch-1.0 -q -e matroskamux name=mux ! filesink location=nopicture.mkv.part \
	$picture ! jpegenc ! queue ! mux. $sound ! vorbisenc ! queue ! mux.
# Each frame's start-of-frame segment: marker, length (2), sample precision.
python3 - nopicture.mkv.part <<'PY'
import sys
path = sys.argv [ 1 ]
data = bytearray ( open ( path, "rb" ).read ())
at = data.find ( b"\xff\xc0" )
while at >= 0:
	if data [ at + 4 ] == 8:
		data [ at + 4 ] = 12
	at = data.find ( b"\xff\xc0", at + 2 )
open ( path, "wb" ).write ( data )
PY
mv movie.ogv.part movie.ogv
mv movie.mp4.part movie.mp4
mv movie.ts.part movie.ts
mv nopicture.mkv.part nopicture.mkv
echo "this is no movie" > text.mp4
